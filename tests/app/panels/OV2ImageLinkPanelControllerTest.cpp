#include "app/panels/OV2ImageLinkPanelController.h"

#include "core/model/images/ImageLinkData.h"
#include "platform/foundation/UserDefaults.h"

#include <QComboBox>
#include <QImage>
#include <QRadioButton>

#include <gtest/gtest.h>

TEST(OV2ImageLinkPanelControllerTest, TheChoicesFollowWhereThePictureCameFromAndTheLastChoice)
{
    const QString modeKey = QStringLiteral("ImageLinkPanel.2.linkMode");
    const QString sizeKey = QStringLiteral("ImageLinkPanel.2.imageSize");
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const struct
    {
        quint64 options;
        int storedMode; // -1: nothing stored
        qint64 storedSize;
        bool linkEnabled;
        bool folderEnabled;
        int startMode;
        bool sizeShown;
    } cases[] = {
        {ImageLinkData::FilePathKnown, -1, 0, true, true, OV2ImageLinkPanelController::LinkSource,
         false},
        // A start on a choice this picture does not allow falls back to embedding.
        {0, -1, 0, false, true, OV2ImageLinkPanelController::Embed, true},
        {ImageLinkData::CloudLinkAvailable, 1, 0, false, false, OV2ImageLinkPanelController::Embed,
         true},
        // A stored link to the file becomes a copy in the folder where no link can be made.
        {ImageLinkData::FilePathKnown, 1, 0, true, true, OV2ImageLinkPanelController::SaveInFolder,
         true},
        {ImageLinkData::FilePathKnown, 0, 1000, true, true, OV2ImageLinkPanelController::Embed,
         true},
    };
    for (const auto &c : cases) {
        if (c.storedMode < 0)
            defaults.removeObjectForKey(modeKey);
        else
            defaults.setInteger(c.storedMode, modeKey);
        defaults.setInteger(c.storedSize, sizeKey);
        ImageLinkData data(QImage(), c.options, QSizeF(2000, 1500), 0);
        data.setUploadSize(960);
        OV2ImageLinkPanelController panel;
        panel.setLinkData(data);
        EXPECT_EQ(panel.modeRadio(OV2ImageLinkPanelController::LinkSource)->isEnabled(),
                  c.linkEnabled);
        EXPECT_EQ(panel.modeRadio(OV2ImageLinkPanelController::SaveInFolder)->isEnabled(),
                  c.folderEnabled);
        EXPECT_EQ(panel.selectedLinkMode(), c.startMode);
        EXPECT_EQ(!panel.sizePopup()->isHidden(), c.sizeShown);
        // The stored size wins; otherwise the record's, rounded up to a listed size.
        EXPECT_EQ(panel.selectedImageSize(), c.storedSize >= 1 ? 1280 : 960);
    }
    defaults.removeObjectForKey(modeKey);
    defaults.removeObjectForKey(sizeKey);
}
