#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "QtTestApp.h"

namespace {

class PromptTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
};

TEST_F(PromptTest, AnInstalledHandlerAnswersAndSeesTheRequest) {
    std::vector<PromptRequest> seen;
    {
        ScopedPromptHandler answer([&](const PromptRequest& r) {
            seen.push_back(r);
            return (r.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        });
        EXPECT_EQ(KoltaMessageBox(L"是否要删除选中的动画？", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(KoltaMessageBox(L"保存成功!", MB_OK, L"Kolta Viewer"), IDOK);
        CStringTable::SetLanguage(UiLanguage::English);
        EXPECT_EQ(KoltaMessageBox(4808), IDOK);
        CStringTable::SetLanguage(UiLanguage::Chinese);
        {
            ScopedPromptHandler inner([](const PromptRequest&) { return IDCANCEL; });
            EXPECT_EQ(KoltaMessageBox(L"inner", MB_OKCANCEL), IDCANCEL);
        }
        EXPECT_EQ(KoltaMessageBox(L"outer again", MB_YESNO), IDNO)
            << "the inner handler restored the outer one";
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].text, L"是否要删除选中的动画？");
    EXPECT_EQ(seen[0].caption, L"Kolta") << "the default caption";
    EXPECT_EQ(seen[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(seen[1].caption, L"Kolta Viewer");
    EXPECT_EQ(seen[2].text, L"Write Configuration Error!") << "a string id prompts with its table text";
}

TEST_F(PromptTest, TheAnswerThatChangesNothing) {
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeAnswer(c.type), c.answer) << c.type;
}

// Clicks a button of the message box once it is shown.
void ClickWhenShown(QMessageBox::StandardButton button) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        timer->stop();
        timer->deleteLater();
        if (button == QMessageBox::NoButton) {
            box->reject();  // closed without a button (Esc or the close box)
        } else {
            box->button(button)->click();
        }
    });
    timer->start(10);
}

TEST_F(PromptTest, TheMessageBoxMapsItsButtonsToTheAnswers) {
    struct Case {
        UINT type;
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, QMessageBox::Yes, IDYES},
        {MB_YESNO, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, QMessageBox::Cancel, IDCANCEL},
        {MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},
        {MB_YESNO, QMessageBox::NoButton, IDNO},  // closing answers No
        {MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL},
    };
    for (const Case& c : cases) {
        ClickWhenShown(c.click);
        EXPECT_EQ(KoltaMessageBox(L"确定要退出系统吗？", c.type), c.answer) << c.type << " " << c.click;
    }
}

TEST_F(PromptTest, AQuestionFromAWorkerIsAskedOnTheUserInterfaceThread) {
    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    ClickWhenShown(QMessageBox::Yes);
    std::thread worker([&] {
        answer = KoltaMessageBox(L"剩余内存过少", MB_YESNO | MB_ICONWARNING);
        done = true;
    });
    ProcessUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(answer, IDYES);
}

}  // namespace
