// The ribbon's seal gallery over a seal library in a private documents folder: thumbnails that
// keep their pictures' proportions, names as tool-tips, a library read again at every opening,
// and a pick that remembers its index and sends the seal command.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <filesystem>
#include <fstream>

#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CSealListButton.h"
#include "CSealsManager.h"
#include "CStringTable.h"
#include "KoltaConfig.pb.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
using kolta::viewer::ribbon::CSealListButton;
namespace fs = std::filesystem;

namespace {

struct SealHome {
    SealHome() : documents("XDG_DOCUMENTS_DIR", (home.path() / "Documents").c_str()) {
        fs::create_directories(Folder());
    }
    fs::path Folder() const { return home.path() / "Documents" / "QuorixSoft" / "Kolta" / "32" / "Seals"; }
    void Picture(const char* name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString((Folder() / name).string()));
    }
    // The library: one entry per line of seals (name, picture file).
    void Library(const std::vector<std::pair<std::string, std::string>>& seals) const {
        std::ofstream out(Folder() / "SealsData.xml");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<SealsData "
               "Version=\"1.0\"><SealsList>\n";
        int id = 50;
        for (const auto& seal : seals)
            out << "<Seal ID=\"" << id++ << "\" Type=\"png\" Name=\"" << seal.first << "\" Path=\""
                << seal.second << "\" Width=\"0\" Height=\"0\" DefaultPicture=\"0\" />\n";
        out << "</SealsList></SealsData>\n";
    }

    viewer_test::TempHome home;
    viewer_test::ScopedEnv documents;
};

}  // namespace

TEST(SealGallery, ThumbnailsKeepTheirProportionsAndTheLibraryIsReadAtEveryOpening) {
    viewer_test::OffscreenApp();
    SealHome h;
    h.Picture("wide.png", 200, 100);
    h.Picture("tall.png", 100, 200);
    const std::string longName = "A seal with a name far too long for its tile";
    h.Library({{"Wide", "wide.png"}, {"Tall", "tall.png"}, {longName, "missing.png"}});
    std::vector<UINT> sent;
    CSealListButton gallery(24716, nullptr, [&sent](UINT id) { sent.push_back(id); });
    ASSERT_EQ(gallery.Pictures().size(), 3u);
    EXPECT_EQ(gallery.Pictures()[0].size(), QSize(64, 32));
    EXPECT_EQ(gallery.Pictures()[1].size(), QSize(32, 64));
    EXPECT_EQ(gallery.Pictures()[2].size(), QSize(64, 64)) << "a blank one keeps pictures and names aligned";
    EXPECT_EQ(gallery.Pictures()[0].toImage().pixel(32, 16) & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(gallery.IsItemMenuLook());
    QListWidget* items = gallery.Gallery();
    ASSERT_EQ(items->count(), 3);
    EXPECT_EQ(items->item(2)->toolTip().toStdString(), longName) << "the whole name in its tool-tip";
    EXPECT_EQ(items->textElideMode(), Qt::ElideRight);
    EXPECT_GE(items->minimumWidth(), CSealListButton::kColumns * 64) << "four to a row";

    // A seal added while the viewer runs shows at the next opening; the labels are measured then.
    h.Library({{"Wide", "wide.png"}, {"Tall", "tall.png"}, {longName, "missing.png"}, {"New", "tall.png"}});
    gallery.OnShowPopupMenu();
    EXPECT_EQ(items->count(), 4);
    EXPECT_EQ(items->item(3)->text(), QStringLiteral("New"));
    EXPECT_GT(gallery.GetIconSize().height(), 64 + 2) << "the picture, the tallest label and 2";

    // Picking the third item remembers index 2 and sends the gallery's command.
    EXPECT_EQ(gallery.GetLastSelectedItem(), -1);
    gallery.PickItem(2);
    EXPECT_EQ(gallery.GetLastSelectedItem(), 2);
    EXPECT_EQ(sent, std::vector<UINT>{24716});
    gallery.PickItem(9);
    EXPECT_EQ(sent.size(), 1u) << "no such item";

    // An empty library shows "Test" at construction and nothing at a later opening.
    h.Library({});
    CSealListButton empty(24716, nullptr, nullptr);
    ASSERT_EQ(empty.Labels().size(), 1);
    EXPECT_EQ(empty.Labels()[0], QStringLiteral("Test"));
    EXPECT_TRUE(empty.Pictures().empty());
    empty.OnShowPopupMenu();
    EXPECT_EQ(empty.Gallery()->count(), 0);
}

TEST(SealGallery, TheFramesRibbonCarriesTheGalleryUnderTheSealCommand) {
    viewer_test::OffscreenApp();
    SealHome h;
    h.Picture("wide.png", 200, 100);
    h.Library({{"Wide", "wide.png"}});
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig config;
    CMainFrame frame(&config);
    ASSERT_EQ(frame.OnCreate(), 0);
    CSealListButton* gallery = frame.GetRibbon()->FindSealGallery(24716);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(frame.GetRibbon()->FindButton(24716), gallery);
    EXPECT_EQ(gallery->menu(), gallery->Popup());
    EXPECT_EQ(gallery->Gallery()->count(), 1);
    // Without a model the seal command stays disabled.
    frame.UpdateRibbon();
    EXPECT_FALSE(gallery->isEnabled());
}

TEST(SealGallery, AFirstStartSeedsTheLibraryWithTheSealsShippedBesideTheProgram) {
    viewer_test::OffscreenApp();
    viewer_test::TempHome home;
    viewer_test::ScopedEnv documents("XDG_DOCUMENTS_DIR", (home.path() / "Documents").c_str());
    const fs::path folder = home.path() / "Documents" / "QuorixSoft" / "Kolta" / "32" / "Seals";
    ASSERT_FALSE(fs::exists(folder));
    // The gallery's own read of the library is the first start here, in the English interface.
    CStringTable::SetLanguage(UiLanguage::English);
    CSealListButton gallery(24716, nullptr, nullptr);
    for (const char* file : {"approved.png", "checked.png", "released.png", "SealsData.xml"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    CSealsManager seals;
    seals.ReadFromXML();
    struct Shipped {
        const wchar_t* name;
        const char* file;
    } shipped[] = {{L"Approved", "approved.png"}, {L"Checked", "checked.png"}, {L"Released", "released.png"}};
    ASSERT_EQ(seals.GetSealArrayCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CSeal* seal = seals.FindSealByIndex(i);
        SCOPED_TRACE(shipped[i].file);
        EXPECT_EQ(seal->Name, shipped[i].name);
        EXPECT_NE(seal->DefaultPicture, 0) << "the page neither renames nor deletes it";
        EXPECT_EQ(fs::path(seal->Path), folder / shipped[i].file);
        // A stamp: coloured ink on white, wider than high.
        const QImage picture(QString::fromStdWString(seal->Path));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(seal->Width, seal->Height));
        EXPECT_GT(picture.width(), picture.height());
        EXPECT_EQ(picture.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu) << "white corners, transparent as seals are";
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.saturation() > 120 && c.value() > 80) ++inked;
            }
        EXPECT_GT(inked, picture.width() * picture.height() / 20);
        EXPECT_LT(inked, picture.width() * picture.height() / 2);
    }
    // The gallery shows them, 64 pixels wide with their aspect.
    ASSERT_EQ(gallery.Pictures().size(), 3u);
    EXPECT_EQ(gallery.Pictures()[0].size(), QSize(64, 32));
    ASSERT_EQ(gallery.Gallery()->count(), 3);
    EXPECT_EQ(gallery.Gallery()->item(2)->text(), QStringLiteral("Released"));
    // The Chinese interface names them in Chinese; the library keeps the names it has.
    CStringTable::SetLanguage(UiLanguage::Chinese);
    CSealListButton chinese(24716, nullptr, nullptr);
    ASSERT_EQ(chinese.Gallery()->count(), 3);
    const QString names[] = {QStringLiteral("批准"), QStringLiteral("审核"), QStringLiteral("发布")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chinese.Gallery()->item(i)->text(), names[i]);
        EXPECT_EQ(chinese.Gallery()->item(i)->toolTip(), names[i]);
    }
    CSealsManager stored;
    stored.ReadFromXML();
    EXPECT_EQ(stored.FindSealByIndex(0)->Name, L"Approved");
    // A second start copies nothing over the user's changes.
    fs::remove(folder / "checked.png");
    CSealsManager again;
    EXPECT_FALSE(fs::exists(folder / "checked.png"));
}
