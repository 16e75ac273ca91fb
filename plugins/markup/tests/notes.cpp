// The note commands run by the command manager from the loaded plug-in on a box model, with the
// note dialog filled in as a user would: 3-D notes, notes fixed on the screen and user notes kept
// out of the model.
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "CSymbolDlg.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "Mox_UserData.h"
#include "NoteCmd.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SoHighlight.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

const SbVec2s kAnchorAt(40, 360);

SbVec2s ViewSize(MeasureScene& scene) {
    return scene.viewer()->getViewportRegion().getViewportSizePixels();
}

// Types the text into the note dialog, optionally checks "fixed", and presses OK.
void TypeNote(NoteCmd* cmd, const QString& text, bool fixed = false) {
    CSymbolDlg* dialog = cmd->Dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("text"))->setPlainText(text);
    if (fixed) dialog->findChild<QCheckBox*>(QStringLiteral("fixed"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
}

std::vector<std::wstring> Texts(Mox_PMI* pmi, std::vector<int>* usages = nullptr) {
    std::vector<std::wstring> out;
    if (!pmi || pmi->GetComText().empty()) return out;
    for (const Mox_Text* text : pmi->GetComText().front()->GetTexts()) {
        out.push_back(text->GetText());
        if (usages) usages->push_back(text->GetUsageType());
    }
    return out;
}

NoteCmd* StartNote(MeasureScene& scene, UINT id) {
    return dynamic_cast<NoteCmd*>(scene.Start(id));
}

TEST(NoteCommand, TwoClicksMakeANoteWithALeaderInTheModel) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    NoteCmd* cmd = StartNote(scene, 24711);
    ASSERT_NE(cmd, nullptr);
    const std::size_t before = scene.Pmis().size();
    ASSERT_FALSE(cmd->Dialog()->isVisible());

    scene.Click(kAnchorAt);
    koltatest::ProcessPendingEvents();
    EXPECT_TRUE(cmd->Dialog()->isVisible()) << "the first click opens the dialog";
    scene.Click(SbVec2s(300, 300));
    EXPECT_TRUE(cmd->Dialog()->isVisible()) << "clicks are ignored while it is open";

    TypeNote(cmd, QStringLiteral(""));
    EXPECT_TRUE(cmd->Dialog()->isVisible()) << "an empty text keeps it open";
    TypeNote(cmd, QStringLiteral("第一行\n\n第三行\n\n"));
    koltatest::ProcessPendingEvents();
    EXPECT_FALSE(cmd->Dialog()->isVisible());
    scene.Move(SbVec2s(150, 330));
    koltatest::ProcessPendingEvents();
    ASSERT_NE(scene.PreviewKit(), nullptr);
    scene.Click(SbVec2s(150, 330));
    koltatest::ProcessPendingEvents();

    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    ASSERT_EQ(pmis.size(), before + 1);
    Mox_PMI* note = pmis.back();
    EXPECT_EQ(note->GetType(), MoxPMINote);
    EXPECT_EQ(note->GetLeaders().size(), 1u);
    EXPECT_EQ(Texts(note), (std::vector<std::wstring>{L"第一行", L"\r\n", L"第三行"}))
        << "a blank line inside stays, trailing ones are dropped";
    ASSERT_FALSE(scene.frame().notifies.empty());
    EXPECT_EQ(scene.frame().notifies.back().code, CMDN_PMI_CREATED);
    EXPECT_EQ(scene.frame().notifies.back().idFrom, note->GetNode()->GetID());
    scene.SavePicture("note_3d.png");
}

// The dialog opens beside the cursor, and a cursor in the screen's corner leaves it whole on the
// screen, its OK button in reach.
TEST(NoteCommand, TheDialogBesideTheCursorStaysOnTheScreen) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    struct Case {
        const char* where;
        QPoint cursor;
        bool besideIt;  // room enough: just right of and below the cursor
    } cases[] = {
        {"middle", area.center() - QPoint(200, 200), true},
        {"bottom right corner", area.bottomRight() - QPoint(3, 3), false},
        {"bottom edge", QPoint(area.center().x() - 200, area.bottom() - 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        NoteCmd* cmd = StartNote(scene, 24711);
        ASSERT_NE(cmd, nullptr);
        QCursor::setPos(c.cursor);
        koltatest::WaitUntil([&] { return QCursor::pos() == c.cursor; });
        scene.Click(kAnchorAt);
        koltatest::ProcessPendingEvents();
        CSymbolDlg* dialog = cmd->Dialog();
        ASSERT_TRUE(dialog->isVisible());
        // A window manager frames the dialog a while after it shows; it is placed again then.
        const QPoint beside = QCursor::pos() + QPoint(10, 10);
        koltatest::WaitUntil(
            [&] {
                const QRect frame = dialog->frameGeometry();
                return area.contains(frame) && (!c.besideIt || frame.topLeft() == beside);
            },
            5000);
        const QRect frame = dialog->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
        EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())));
        if (c.besideIt) {
            EXPECT_EQ(frame.topLeft(), beside);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        koltatest::ProcessPendingEvents();
    }
}

TEST(NoteCommand, FixedNoteRecordsItsScreenPositionWhateverTheLocale) {
    // A locale with a decimal comma, where printf would write "0,250000".
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(NoteCmd::AnchorPointText(0.25f, 0.75f), "0.250000;0.750000");
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    NoteCmd* cmd = StartNote(scene, 24711);
    ASSERT_NE(cmd, nullptr);
    scene.Click(kAnchorAt);
    TypeNote(cmd, QStringLiteral("fixed"), true);
    koltatest::ProcessPendingEvents();
    const SbVec2s size = ViewSize(scene);
    const SbVec2s at(short(size[0] / 4), short(size[1] * 3 / 4));
    scene.Move(at);
    scene.Click(at);
    koltatest::ProcessPendingEvents();
    Mox_PMI* note = scene.Pmis().back();
    ASSERT_EQ(note->GetType(), MoxPMINote);
    EXPECT_TRUE(note->GetLeaders().empty()) << "fixed on the screen unchecks the leader";
    EXPECT_TRUE(note->IsFix());
    auto* group = note->GetUserDataByName(L"AnchorPoint");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count(1), 1u);
    const Mox_UserData* data = group->at(1);
    const std::string text(reinterpret_cast<const char*>(data->GetBytes()), data->GetSize());
    EXPECT_EQ(text, "0.250000;0.750000");
    if (comma) std::setlocale(LC_NUMERIC, "C");
}

TEST(NoteCommand, UserNoteStaysOutOfTheModelWithCreatorLineAndMetadata) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    std::vector<UserNoteGroup*> groups;
    scene.AddParam(L"saveusernotetokaf", SoKAF_Value(false, ""));
    scene.AddParam(L"UserNodeGroupList", SoKAF_Value(static_cast<void*>(&groups), ""));
    scene.AddParam(L"susername", SoKAF_Value(std::string("王工"), ""));
    scene.AddParam(L"sdepartment", SoKAF_Value(std::string("设计"), ""));
    scene.AddParam(L"srole", SoKAF_Value(std::string("审核"), ""));
    NoteCmd* cmd = StartNote(scene, 24729);
    ASSERT_NE(cmd, nullptr);
    const std::size_t before = scene.Pmis().size();
    SoKAF_NodeKit* root = scene.doc()->getTopPrototype()->getRootNode();
    const int children = root->getNumChildNodeKit();
    scene.Click(kAnchorAt);
    EXPECT_EQ(cmd->Dialog()->windowTitle(), QStringLiteral("用户批注"));
    TypeNote(cmd, QStringLiteral("请复核"));
    koltatest::ProcessPendingEvents();
    scene.Move(SbVec2s(150, 400));
    scene.Click(SbVec2s(150, 400));
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.Pmis().size(), before) << "the model gains nothing";
    ASSERT_EQ(root->getNumChildNodeKit(), children + 1);
    ASSERT_FALSE(scene.frame().notifies.empty());
    EXPECT_EQ(scene.frame().notifies.back().code, CMDN_USERNOTE_CREATED);
    EXPECT_EQ(scene.frame().notifies.back().idFrom, 500001u);

    auto* kit = static_cast<SoKAF_NodeKit*>(root->getChildNodeKit(root->getNumChildNodeKit() - 1));
    Mox_Node* node = kit ? kit->getAttchMoxNode() : nullptr;
    ASSERT_NE(node, nullptr);
    Mox_PMI* note = node->GetPMI();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetType(), MoxPMIUserNote);
    std::vector<int> usages;
    const std::vector<std::wstring> texts = Texts(note, &usages);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], L"部门:设计 角色:审核 用户:王工");
    EXPECT_EQ(usages[1], MoxTextNoteUserName);
    ASSERT_EQ(note->GetMetaDataNum(), 5u) << "user, department, role, Guid, CreateTime";
    EXPECT_EQ(note->GetMetaDataByIndex(3)->GetTitle(), L"Guid");
    EXPECT_EQ(note->GetMetaDataByIndex(4)->GetTitle(), L"CreateTime");
    root->removeChildNodeKit(kit, true);
    delete node;
}

TEST(NoteCommand, RightClickDiscardsTheAnchor) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    NoteCmd* cmd = StartNote(scene, 24711);
    ASSERT_NE(cmd, nullptr);
    const std::size_t before = scene.Pmis().size();
    scene.Click(kAnchorAt);
    TypeNote(cmd, QStringLiteral("x"));
    koltatest::ProcessPendingEvents();
    scene.Move(SbVec2s(200, 200));
    koltatest::ProcessPendingEvents();
    scene.RightClick(SbVec2s(200, 200));
    koltatest::ProcessPendingEvents();
    scene.Click(SbVec2s(200, 200));
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.Pmis().size(), before) << "the right click discarded the anchor";
    EXPECT_TRUE(cmd->Dialog()->isVisible()) << "and the next click starts a new note";
}

// A user note filed in the model with its creator line; its PMI kit.
SoKAF_FdtKit* MakeUserNote(MeasureScene& scene, const QString& text) {
    scene.AddParam(L"saveusernotetokaf", SoKAF_Value(true, ""));
    scene.AddParam(L"susername", SoKAF_Value(std::string("王工"), ""));
    scene.AddParam(L"sdepartment", SoKAF_Value(std::string("设计"), ""));
    scene.AddParam(L"srole", SoKAF_Value(std::string("审核"), ""));
    NoteCmd* cmd = StartNote(scene, 24729);
    if (!cmd) return nullptr;
    scene.Click(kAnchorAt);
    TypeNote(cmd, text);
    koltatest::ProcessPendingEvents();
    scene.Move(SbVec2s(150, 330));
    scene.Click(SbVec2s(150, 330));
    koltatest::ProcessPendingEvents();
    // The dialog's cancel button ends the command.
    cmd->Dialog()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    koltatest::ProcessPendingEvents();
    SoKAF_NodeKit* root = scene.doc()->getTopPrototype()->getRootNode();
    return MeasurePmiKit(root->getChildNodeKit(root->getNumChildNodeKit() - 1));
}

TEST(NoteEditing, KeepsTheCreatorLineLastAndDropsTrailingBlankLines) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    SoKAF_FdtKit* kit = MakeUserNote(scene, QStringLiteral("旧的"));
    ASSERT_NE(kit, nullptr);
    Mox_PMI* note = kit->getAttchMoxPMI();
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(Texts(note).size(), 2u) << "the text and the creator line";
    // The dialog in its edit mode, as the edit command runs it.
    CSymbolDlg dialog(nullptr, nullptr, 1);
    dialog.SetPMI(note);
    dialog.Prepare();
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("旧的")) << "the creator line is not shown";
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("leader"))->isEnabled());
    edit->setPlainText(QStringLiteral("新的\n\n第三行\n\n\n"));
    dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    std::vector<int> usages;
    const std::vector<std::wstring> texts = Texts(note, &usages);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], L"新的");
    EXPECT_EQ(texts[1], L"\r\n");
    EXPECT_EQ(texts[2], L"第三行");
    EXPECT_EQ(texts[3], L"部门:设计 角色:审核 用户:王工");
    EXPECT_EQ(usages[3], MoxTextNoteUserName);
    EXPECT_NE(usages[2], MoxTextNoteUserName);
}

TEST(NoteEditing, WithoutASelectedNoteNothingOpens) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    SoKAF_FdtKit* kit = MakeUserNote(scene, QStringLiteral("留着"));
    ASSERT_NE(kit, nullptr);
    scene.doc()->deselectAll(TRUE);
    EXPECT_EQ(EditNote(scene, QStringLiteral("x")), QString()) << "no dialog without a selected note";
}

}  // namespace

// The colour buttons paint their text in black or white, whichever reads on the chosen colour:
// the dialog's default black frame colour among them.
TEST(NoteEditing, ColourButtonsKeepTheirTextReadable) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    struct Case {
        int colour;  // a Windows colour value, 0x00BBGGRR
        QRgb text;
    };
    for (const Case& c : std::vector<Case>{{0x000000, qRgb(255, 255, 255)},
                                           {0xFFFFFF, qRgb(0, 0, 0)},
                                           {0x0000FF, qRgb(0, 0, 0)},        // red
                                           {0x800000, qRgb(255, 255, 255)},  // dark blue
                                           {0x00FFFF, qRgb(0, 0, 0)},        // yellow
                                           {0x808080, qRgb(0, 0, 0)}}) {
        SCOPED_TRACE(c.colour);
        const QColor background(c.colour & 0xFF, (c.colour >> 8) & 0xFF, (c.colour >> 16) & 0xFF);
        EXPECT_EQ(CSymbolDlg::TextColourOn(background).rgb(), c.text);
        CSymbolDlg dialog(nullptr, nullptr, 0);
        dialog.SetColours(c.colour, c.colour);
        dialog.Prepare();
        auto* line = dialog.findChild<QPushButton*>(QStringLiteral("line"));
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->text().isEmpty());
        dialog.show();
        koltatest::ProcessPendingEvents();
        const QImage shot = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        // The style shades the face from the colour; the text is what stands off that face by a
        // contrast ratio of 3 or more, in the readable colour's direction.
        auto luminance = [](QRgb p) {
            auto linear = [](int v) {
                const double c = v / 255.0;
                return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(qRed(p)) + 0.7152 * linear(qGreen(p)) + 0.0722 * linear(qBlue(p));
        };
        std::vector<double> levels;
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = 3; x < shot.width() - 3; ++x) levels.push_back(luminance(shot.pixel(x, y)));
        std::sort(levels.begin(), levels.end());
        const double face = levels[levels.size() / 2];
        const bool dark = c.text == qRgb(0, 0, 0);
        int text = 0;
        for (double l : levels)
            if ((dark ? (face + 0.05) / (l + 0.05) : (l + 0.05) / (face + 0.05)) >= 3) ++text;
        EXPECT_GT(text, 20) << "face luminance " << face;
        if (const char* keep = std::getenv("KOLTA_KEEP_SHOTS"))
            shot.save(QString::fromLocal8Bit(keep) +
                      QStringLiteral("/note-frame-colour-%1.png").arg(c.colour, 6, 16, QLatin1Char('0')));
    }
}
