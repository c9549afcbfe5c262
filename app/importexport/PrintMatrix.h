#pragma once

#include <QSizeF>
#include <QtGlobal>

// The page grid of one print: columns by rows of pages, and their orientation.
class PrintMatrix
{
public:
    PrintMatrix() = default;
    // Portrait when the size is at most as wide as tall.
    explicit PrintMatrix(const QSizeF &size);

    qint64 columns() const { return m_columns; }
    qint64 rows() const { return m_rows; }
    // Always columns x rows.
    qint64 pages() const { return m_pages; }
    bool isPortrait() const { return m_isPortrait; }
    void setPortrait(bool portrait) { m_isPortrait = portrait; }

    // Counts below 2 are stored as 1.
    void setColumns(qint64 columns);
    void setRows(qint64 rows);
    // Raises counts of 0 or less to 1.
    void validate();

    bool operator==(const PrintMatrix &other) const = default;

private:
    qint64 m_columns = 1;
    qint64 m_rows = 1;
    qint64 m_pages = 1;
    bool m_isPortrait = true;
};
