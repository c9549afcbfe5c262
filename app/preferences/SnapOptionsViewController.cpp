/*
 * Shows the snapping options and writes the whole page back at each change. The constructor reads
 * SnapEngineOptions into the controls; clicks and finished edits lead to commit, directly or
 * through snapGridLinesChange, and commit stores the values and saves them. The guide lines travel
 * as a bit mask in which a check box's position in m_guideChecks is its bit number.
 */
#include "app/preferences/SnapOptionsViewController.h"

#include "core/geometry/SnapEngineOptions.h"
#include "platform/foundation/Localized.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The position is the bit number in the guide mask, from left at bit 0 to bottom at bit 5. The
// first three belong to x and the last three to y, a split the constructor's test against 3 relies
// on.
const char *const GuideKeys[] = {"snap_guide_left",     "snap_guide_center_x", "snap_guide_right",
                                 "snap_guide_top",      "snap_guide_center_y", "snap_guide_bottom"};

} // namespace

SnapOptionsViewController::SnapOptionsViewController(QWidget *parent)
    : PreferencesPage(parent)
{
    const SnapEngineOptions &options = SnapEngineOptions::instance();
    auto *layout = new QVBoxLayout(this);

    m_snapEnabledCheck = new QCheckBox(localized("snap_enabled_title"), this);
    m_snapEnabledCheck->setChecked(options.snapEnabled());
    layout->addWidget(m_snapEnabledCheck);
    auto *hint = new QLabel(localized("snap_enabled_hint_mac"), this);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);

    layout->addWidget(new QLabel(localized("snap_to_guide_lines"), this));
    auto *boxes = new QHBoxLayout;
    auto *horizontalBox = new QGroupBox(localized("snap_horizontal_guides"), this);
    auto *verticalBox = new QGroupBox(localized("snap_vertical_guides"), this);
    auto *horizontalLayout = new QVBoxLayout(horizontalBox);
    auto *verticalLayout = new QVBoxLayout(verticalBox);
    for (int bit = 0; bit < 6; ++bit) {
        // Edges and centres in x line up along vertical guides, those in y along horizontal ones.
        QGroupBox *box = bit < 3 ? verticalBox : horizontalBox;
        auto *check = new QCheckBox(localized(QLatin1String(GuideKeys[bit])), box);
        // Tests one bit of the mask: with 5, binary 101, bits 0 and 2 are set, so left and right
        // are checked and the centre between them is not.
        check->setChecked((options.activeGuideLines() & (quint64(1) << bit)) != 0);
        (bit < 3 ? verticalLayout : horizontalLayout)->addWidget(check);
        // Appending in bit order is what lets commit rebuild the mask from list positions.
        m_guideChecks.append(check);
        connect(check, &QCheckBox::clicked, this, &SnapOptionsViewController::commit);
    }
    // The horizontal box is shown first although its bits come last; the layout has no influence
    // on the bit order.
    boxes->addWidget(horizontalBox);
    boxes->addWidget(verticalBox);
    layout->addLayout(boxes);

    m_snapToGridCheck = new QCheckBox(localized("snap_to_grid"), this);
    m_snapToGridCheck->setChecked(options.snapToGrid());
    layout->addWidget(m_snapToGridCheck);
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(new QLabel(localized("snap_grid_size"), this));
    m_gridEdit = new QLineEdit(QString::number(options.gridSize()), this);
    // Takes whole numbers from 0 to 9999. While the field is empty the input is not acceptable and
    // Return does not send editingFinished, but a commit caused by another control still reads the
    // text, as 0.
    m_gridEdit->setValidator(new QIntValidator(0, 9999, m_gridEdit));
    m_gridEdit->setMaximumWidth(64);
    m_gridEdit->setAlignment(Qt::AlignRight);
    gridRow->addWidget(m_gridEdit);
    gridRow->addStretch();
    layout->addLayout(gridRow);
    layout->addStretch();

    // The boxes report clicks only, so setting them from code stores nothing until commit is
    // called.
    connect(m_snapEnabledCheck, &QCheckBox::clicked, this, &SnapOptionsViewController::commit);
    connect(m_snapToGridCheck, &QCheckBox::clicked, this,
            &SnapOptionsViewController::snapGridLinesChange);
    connect(m_gridEdit, &QLineEdit::editingFinished, this, &SnapOptionsViewController::commit);
    // Opening the page stores what it shows.
    snapGridLinesChange();
}

// Keeps the size field usable only while the grid is on, then stores the page. The constructor
// calls it too, which gives the field its first state.
void SnapOptionsViewController::snapGridLinesChange()
{
    m_gridEdit->setEnabled(m_snapToGridCheck->isChecked());
    commit();
}

void SnapOptionsViewController::commit()
{
    SnapEngineOptions &options = SnapEngineOptions::instance();
    options.setSnapEnabled(m_snapEnabledCheck->isChecked());
    // The mask is built from zero, so a bit without a check box is dropped. Left and top checked
    // give bits 0 and 3, that is 1 + 8 = 9.
    quint64 guides = 0;
    for (qsizetype bit = 0; bit < m_guideChecks.size(); ++bit) {
        if (m_guideChecks.at(bit)->isChecked())
            guides |= quint64(1) << bit;
    }
    options.setActiveGuideLines(guides);
    // The size is stored even when the grid is off: the disabled field keeps its text, and the
    // value is there when the grid is switched on again.
    options.setSnapToGrid(m_snapToGridCheck->isChecked());
    // The options clamp the size; the field keeps what was typed.
    options.setGridSize(m_gridEdit->text().toLongLong());
    // Saving follows the setters, so that the defaults receive the complete set of new values.
    options.saveToDefaults();
}

// The grid field reports its text only on Return or when it loses the focus. The window calls this
// when the page is left or hidden, which catches a number still being typed.
void SnapOptionsViewController::commitEditing()
{
    commit();
}
