// The exit question's box: only Yes or No answers it, and it reads whole.
#include "runtime/qt/QtServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const Prompt = "هل تريد الخروج من البرنامج";
const char* const Title = "رسالة تاكيد";
constexpr std::uint32_t Flags = 1048644;  // Yes/No, information icon, right to left

// Asks the question and runs look on the open box before it is answered.
int ask(const std::function<void(QMessageBox&)>& look) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        look(*box);
    });
    qtrt::QtMessageBox mb;
    return mb.show(Prompt, Flags, Title);
}

// As the desktop's own theme does: pictures in dialog buttons.
struct IconButtonsStyle : QProxyStyle {
    IconButtonsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons ? 1 : QProxyStyle::styleHint(hint, o, w, r);
    }
};

} // namespace

TEST(QtMessageBox, EscapeAndTheWindowManagersCloseLeaveTheQuestionOpen) {
    for (auto [button, code] : {std::pair{QMessageBox::No, 7}, std::pair{QMessageBox::Yes, 6}}) {
        bool afterEscape = false, afterClose = false;
        const int answer = ask([&, button = button](QMessageBox& box) {
            QTest::keyClick(&box, Qt::Key_Escape);
            afterEscape = box.isVisible();
            box.windowHandle()->close();  // the way a window manager's close arrives
            afterClose = box.isVisible();
            box.button(button)->click();
        });
        EXPECT_TRUE(afterEscape);
        EXPECT_TRUE(afterClose);
        EXPECT_EQ(answer, code);
    }
}

TEST(QtMessageBox, ButtonsShowThePlatformsTextsWholeWithoutMarksOrPictures) {
    QApplication::setStyle(new IconButtonsStyle);
    QStringList texts;
    ask([&](QMessageBox& box) {
        for (auto b : {QMessageBox::Yes, QMessageBox::No}) {
            QAbstractButton* button = box.button(b);
            texts << button->text();
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
            EXPECT_GE(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(button->text()));
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
        // The information icon stands to the right of the prompt.
        auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        auto* prompt = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        EXPECT_GE(icon->geometry().left(), prompt->geometry().right());
        EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
        box.button(QMessageBox::No)->click();
    });
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("نعم"), QString::fromUtf8("لا")}));  // Qt's Arabic, no '&'
}
