/*
 * Recomputes the page total in both setters and in validate(), so it matches the grid, and holds
 * both counts at 1 or more.
 */
#include "app/importexport/PrintMatrix.h"

PrintMatrix::PrintMatrix(const QSizeF &size)
    : m_isPortrait(size.width() <= size.height())
{
}

void PrintMatrix::setColumns(qint64 columns)
{
    m_columns = columns < 2 ? 1 : columns;
    m_pages = m_columns * m_rows;
}

void PrintMatrix::setRows(qint64 rows)
{
    m_rows = rows < 2 ? 1 : rows;
    m_pages = m_columns * m_rows;
}

void PrintMatrix::validate()
{
    m_columns = qMax<qint64>(m_columns, 1);
    m_rows = qMax<qint64>(m_rows, 1);
    m_pages = m_columns * m_rows;
}
