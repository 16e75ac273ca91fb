// The seal page: thumbnails of the seal library, adding, renaming and deleting seals, and
// a library that only Apply writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <tuple>
#include <vector>

#include "CRenameSealDlg.h"
#include "CSealsManager.h"
#include "OptionsTestSupport.h"

namespace fs = std::filesystem;

namespace {

fs::path SealFolder(const TempHome& env) {
    return env.home() / "Documents" / "QuorixSoft" / "Kolta" / "32" / "Seals";
}

void WritePicture(const fs::path& file, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(file.string()));
}

// A library of two default seals and one user seal (ID 57), with their pictures.
void WriteLibrary(const TempHome& env) {
    const fs::path folder = SealFolder(env);
    fs::create_directories(folder);
    WritePicture(folder / "approved.png", 200, 100, Qt::red);
    WritePicture(folder / "checked.png", 50, 50, Qt::blue);
    WritePicture(folder / "mine.png", 30, 60, Qt::darkGreen);
    WriteFile(folder / "SealsData.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
              "<SealsData Version=\"1.0\"><SealsList>\n"
              "<Seal ID=\"1\" Type=\"png\" Name=\"Approved\" Path=\"approved.png\" Width=\"0\" Height=\"0\" "
              "DefaultPicture=\"1\" />\n"
              "<Seal ID=\"2\" Type=\"png\" Name=\"Checked\" Path=\"checked.png\" Width=\"0\" Height=\"0\" "
              "DefaultPicture=\"1\" />\n"
              "<Seal ID=\"57\" Type=\"png\" Name=\"Mine\" Path=\"mine.png\" Width=\"30\" Height=\"60\" "
              "DefaultPicture=\"0\" />\n"
              "<Seal ID=\"58\" Type=\"jpg\" Name=\"Lost\" Path=\"lost.jpg\" Width=\"40\" Height=\"20\" "
              "DefaultPicture=\"0\" />\n"
              "</SealsList></SealsData>\n");
}

struct SealSheet {
    explicit SealSheet(kolta::config::TextLanguage language = kolta::config::TextLanguage::English)
        : f(OptionsFixture::KoltaConfig(), language) {
        WriteLibrary(f.env);
        sheet = f.Open();
        if (!sheet) return;
        page = &sheet->m_SealPage;
        sheet->SetActivePage(page);
        list = page->GetList();
    }
    QPushButton* Button(UINT id) const { return page->Control<QPushButton>(id); }
    void Select(std::initializer_list<int> rows) const {
        list->clearSelection();
        for (int row : rows) list->item(row)->setSelected(true);
    }
    std::string LibraryText() const { return ReadFile(SealFolder(f.env) / "SealsData.xml"); }

    OptionsFixture f;
    CMyPropertySheet* sheet = nullptr;
    CTabSealPage* page = nullptr;
    QListWidget* list = nullptr;
};

// The names in a fresh read of the library.
std::vector<std::wstring> LibraryNames() {
    CSealsManager seals;
    seals.ReadFromXML();
    std::vector<std::wstring> out;
    for (const CSeal* s : seals.m_SealArray) out.push_back(s->Name);
    return out;
}

}  // namespace

TEST(SealPage, EverySealShowsAsASixtyFourPixelThumbnailWithItsAspectKept) {
    SealSheet s;
    ASSERT_NE(s.page, nullptr);
    EXPECT_EQ(s.Button(2201)->text(), QStringLiteral("Add"));
    ASSERT_EQ(s.list->count(), 4);
    EXPECT_EQ(s.list->viewMode(), QListView::IconMode);
    EXPECT_EQ(s.list->item(0)->text(), QStringLiteral("Approved"));
    EXPECT_EQ(s.list->item(3)->text(), QStringLiteral("Lost"));
    // The picture's size is stored in the seal; a missing picture keeps the stored size.
    EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(0)->Width, 200);
    EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(0)->Height, 100);
    EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(3)->Width, 40);
    // The picture fitted into the tile, centred: 200 x 100 shows 64 x 32, 30 x 60 shows 32 x 64.
    struct Probe {
        int row;
        QRgb colour;
        QRect picture;  // where the picture lies in the 64 x 64 tile
    } probes[] = {{0, qRgb(255, 0, 0), QRect(0, 16, 64, 32)},
                  {1, qRgb(0, 0, 255), QRect(0, 0, 64, 64)},
                  {2, QColor(Qt::darkGreen).rgb(), QRect(16, 0, 32, 64)},
                  {3, 0, QRect()}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.row);
        const QPixmap pixmap = s.list->item(p.row)->icon().pixmap(CTabSealPage::kThumbSize);
        ASSERT_EQ(pixmap.size(), QSize(64, 64));
        const QImage image = pixmap.toImage();
        if (!p.colour) {
            // An unreadable picture: the white tile (transparent) with a grey frame.
            EXPECT_EQ(qAlpha(image.pixel(32, 32)), 0);
            EXPECT_EQ(image.pixel(0, 32) & 0xFFFFFF, 0xC0C0C0u);
            continue;
        }
        const QRect inside = p.picture.adjusted(1, 1, -1, -1);
        for (const QPoint at : {inside.topLeft(), inside.bottomRight(), inside.center()})
            EXPECT_EQ(image.pixel(at) & 0xFFFFFF, p.colour & 0xFFFFFF) << at.x() << "," << at.y();
        // Outside the picture the tile is transparent.
        for (const QPoint at : {QPoint(p.picture.left() - 1, 32), QPoint(32, p.picture.top() - 1),
                                QPoint(p.picture.right() + 1, 32), QPoint(32, p.picture.bottom() + 1)})
            if (QRect(0, 0, 64, 64).contains(at)) {
                EXPECT_EQ(qAlpha(image.pixel(at)), 0) << at.x() << "," << at.y();
            }
    }
}

TEST(SealPage, TwoAddedSealsGetConsecutiveIdsAndNamesAndCancelKeepsTheLibrary) {
    SealSheet s;
    ASSERT_NE(s.page, nullptr);
    const std::string before = s.LibraryText();
    const fs::path picture = s.f.env.home() / "stamp.png";
    WritePicture(picture, 80, 40, Qt::black);
    s.page->AddSealFile(picture.wstring());
    s.page->AddSealFile(picture.wstring());
    ASSERT_EQ(s.list->count(), 6);
    const CSeal* first = s.page->GetSeals()->FindSealByIndex(4);
    const CSeal* second = s.page->GetSeals()->FindSealByIndex(5);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ID, 59);
    EXPECT_EQ(second->ID, 60);
    EXPECT_EQ(first->Name, L"Seal9");
    EXPECT_EQ(second->Name, L"Seal10");
    EXPECT_EQ(first->Type, L"png");
    EXPECT_EQ(first->Width, 80);
    EXPECT_EQ(first->DefaultPicture, 0);
    EXPECT_EQ(s.list->item(5)->text(), QStringLiteral("Seal10"));
    EXPECT_TRUE(s.page->IsModified());
    s.sheet->GetButton(CPropertySheetBase::kCancel)->click();
    EXPECT_EQ(s.LibraryText(), before);
}

TEST(SealPage, AnAddedSealIsNamedInTheInterfaceLanguage) {
    struct Case {
        kolta::config::TextLanguage language;
        const wchar_t* name;
    } cases[] = {{kolta::config::TextLanguage::English, L"Seal9"},
                 {kolta::config::TextLanguage::Chinese, L"图章9"}};
    for (const Case& c : cases) {
        SealSheet s(c.language);
        ASSERT_NE(s.page, nullptr);
        const fs::path picture = s.f.env.home() / "stamp.png";
        WritePicture(picture, 8, 8, Qt::black);
        s.page->AddSealFile(picture.wstring());
        ASSERT_EQ(s.list->count(), 5);
        EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(4)->Name, c.name);
        EXPECT_EQ(s.list->item(4)->text(), QString::fromWCharArray(c.name));
        s.sheet->GetButton(CPropertySheetBase::kCancel)->click();
    }
}

TEST(SealPage, ApplyWritesTheLibraryWithTheChangesAndTellsTheView) {
    SealSheet s;
    ASSERT_NE(s.page, nullptr);
    const fs::path picture = s.f.env.home() / "stamp.png";
    WritePicture(picture, 10, 10, Qt::black);
    s.page->AddSealFile(picture.wstring());
    s.sheet->GetButton(CPropertySheetBase::kApply)->click();
    EXPECT_EQ(LibraryNames(),
              (std::vector<std::wstring>{L"Approved", L"Checked", L"Mine", L"Lost", L"Seal9"}));
    EXPECT_EQ(s.f.reapplied.size(), 2u);  // the file page shown first, then the seal page
    EXPECT_TRUE(fs::exists(SealFolder(s.f.env) / "stamp.png"));
}

TEST(SealPage, RenameAndDeleteFollowTheSelectionAndNeverTouchDefaultSeals) {
    SealSheet s;
    ASSERT_NE(s.page, nullptr);
    struct Case {
        std::initializer_list<int> rows;
        bool rename, remove;
    } cases[] = {
        {{}, false, false},  {{2}, true, true},      {{2, 3}, false, true},
        {{0}, false, false}, {{0, 1}, false, false}, {{0, 2}, false, true},
    };
    for (const Case& c : cases) {
        s.Select(c.rows);
        EXPECT_EQ(s.Button(2202)->isEnabled(), c.rename) << c.rows.size();
        EXPECT_EQ(s.Button(2203)->isEnabled(), c.remove) << c.rows.size();
    }
    // A selection with a default seal deletes only the user's seals.
    s.Select({0, 2, 3});
    s.page->OnDelete();
    ASSERT_EQ(s.list->count(), 2);
    EXPECT_EQ(s.page->GetSeals()->GetSealArrayCount(), 2);
    EXPECT_EQ(s.list->item(0)->text(), QStringLiteral("Approved"));
    EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(1)->Name, L"Checked");
    EXPECT_FALSE(s.Button(2203)->isEnabled());
}

TEST(SealPage, TheRenameDialogRenamesTheSelectedSeal) {
    SealSheet s;
    ASSERT_NE(s.page, nullptr);
    s.Select({2});
    QString title, label;
    // The dialog runs modally: answer it from its own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CRenameSealDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->GetNameEdit()->text(), QStringLiteral("Mine"));
        dialog->GetNameEdit()->setText(QString::fromUtf8("我的图章"));
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    s.Button(2202)->click();
    EXPECT_EQ(title, QStringLiteral("Rename Seal"));
    EXPECT_EQ(s.list->item(2)->text(), QString::fromUtf8("我的图章"));
    EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(2)->Name, L"我的图章");

    // Cancel renames nothing.
    QTimer::singleShot(0, [] {
        if (auto* dialog = dynamic_cast<CRenameSealDlg*>(QApplication::activeModalWidget())) {
            dialog->GetNameEdit()->setText(QStringLiteral("ignored"));
            dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
        }
    });
    s.Button(2202)->click();
    EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(2)->Name, L"我的图章");
}

TEST(SealPage, AWriteThatFailsIsReported) {
    SealSheet s;
    ASSERT_NE(s.page, nullptr);
    // A folder where the list file should be.
    fs::remove(SealFolder(s.f.env) / "SealsData.xml");
    fs::create_directories(SealFolder(s.f.env) / "SealsData.xml" / "inside");
    EXPECT_FALSE(s.page->OnApply());
    EXPECT_EQ(TempHome::Messages(), std::vector<unsigned>{kolta::config::kTextWriteConfigError});
}

// The default seals show their names in the sheet's language, whichever language they were
// stored in; the library keeps the stored names and the user's seals show theirs.
TEST(SealPage, DefaultSealsAreNamedInTheSheetsLanguage) {
    struct Case {
        kolta::config::TextLanguage language;
        std::vector<QString> shown;
    } cases[] = {
        {kolta::config::TextLanguage::English,
         {QStringLiteral("Approved"), QStringLiteral("Checked"), QStringLiteral("Mine"),
          QStringLiteral("Lost")}},
        {kolta::config::TextLanguage::Chinese,
         {QStringLiteral("批准"), QStringLiteral("审核"), QStringLiteral("Mine"), QStringLiteral("Lost")}},
    };
    for (const Case& c : cases) {
        SealSheet s(c.language);
        ASSERT_NE(s.page, nullptr);
        std::vector<QString> shown;
        for (int row = 0; row < s.list->count(); ++row) shown.push_back(s.list->item(row)->text());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(s.page->GetSeals()->FindSealByIndex(0)->Name, L"Approved");
    }
    // A default seal stored under its Chinese name, or renamed by the user.
    CSeal seal;
    seal.DefaultPicture = 1;
    for (const auto& [stored, english, chinese] :
         std::vector<std::tuple<std::wstring, std::wstring, std::wstring>>{
             {L"发布", L"Released", L"发布"},
             {L"Released", L"Released", L"发布"},
             {L"Signed", L"Signed", L"Signed"}}) {
        seal.Name = stored;
        EXPECT_EQ(SealShownName(seal, true), english);
        EXPECT_EQ(SealShownName(seal, false), chinese);
    }
    seal.DefaultPicture = 0;
    seal.Name = L"Approved";
    EXPECT_EQ(SealShownName(seal, false), L"Approved") << "a user's seal keeps its own name";
}
