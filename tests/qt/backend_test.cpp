// The Qt backend on the offscreen platform: places, stacking, and input
// routed through the window model.
#include "FakeServices.h"

#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// QTest runs each private slot as one test. All but the message box test build a Rig of their own,
// so no form or widget state passes from one to the next. They send Qt events to the widgets, then
// read the form model, the widgets or the fakes to see what came of them.
class BackendTest : public QObject {
    Q_OBJECT

    struct Rig {
        // Members are built in this order and destroyed in reverse: the form needs the fakes'
        // services, the input model needs the form, and the backend needs the form, the window
        // system and the input model. Reordering them would hand a constructor something not yet
        // built.
        Fakes fakes;
        qtrt::QtWindowSystem ws;
        Form1 form{fakes.services};
        form::Input input{form, &fakes.modality};
        qtrt::Backend backend{form, form.timers, ws, nullptr, &input};
        Rig() {
            form.Load();
            form.Visible = true;
        }
        QWidget* w(const form::Control& c) { return backend.widgetFor(c); }
        QWidget* top() { return backend.windowWidget(); }
        // A point inside a control, in its container widget's coordinates.
        QPoint inside(const form::Control& c) { return qtrt::Backend::pixelRect(c).center(); }
        // Buttons are found by object name, which equals the toolbar key. An unknown key gives a
        // null pointer.
        QToolButton* button(const char* key) {
            return w(form.Toolbar1)->findChild<QToolButton*>(QString::fromUtf8(key));
        }
        // Moves the two halves aside by hand instead of running timers: at 15 twips to the pixel,
        // -5535 is -369 pixels, exactly the width of Picture4. Image2 is then uncovered, and the
        // click on it hides Picture2.
        void leaveLoadingScreen() {
            form.Image2.Left = 7440;
            form.Picture4.Left = -5535;
            form.Picture5.Left = -5295;
            QTest::mouseClick(w(form.Picture2), Qt::LeftButton, {}, inside(form.Image2));
            QVERIFY(!form.Picture2.Visible.raw());
        }
    };

private slots:
    void controlsStandAtTheirPixelPlaces() {
        Rig r;
        QCOMPARE(r.backend.windowWidget()->size(), QSize(712, 557));
        // 15 twips make a pixel: 2340 / 15 = 156, and 1582.5 / 15 = 105.5, which rounds up to 106.
        QCOMPARE(r.backend.windowWidget()->pos(), QPoint(156, 106));  // 2340, 1582.5 twips
        QCOMPARE(r.w(r.form.List1)->geometry(), QRect(440, 72, 233, 277));
        QCOMPARE(r.w(r.form.Picture4)->geometry(), QRect(352, 0, 369, 561));
        QCOMPARE(r.w(r.form.Toolbar1)->geometry(), QRect(0, 0, 712, 54));
        QCOMPARE(r.w(r.form.StatusBar1)->geometry(), QRect(0, 532, 712, 25));
        QCOMPARE(r.w(r.form.R1)->geometry(), QRect(304, 368, 393, 97));
        QCOMPARE(r.w(r.form.Cmnd1)->geometry(), QRect(736 + 2, 408 + 2, 49, 41));  // inside the sunken frame
        QVERIFY(!r.w(r.form.List1)->isVisible());
        QVERIFY(r.w(r.form.Picture2)->isVisible());
        // Stacking: the loading screen lies above the toolbar, the panels above all.
        auto* top = r.backend.windowWidget();
        // Qt keeps child widgets in stacking order, so a higher index means nearer to the viewer.
        const auto kids = top->children();
        auto z = [&](const form::Control& c) { return kids.indexOf(r.w(c)); };
        QVERIFY(z(r.form.Picture6) > z(r.form.Picture7));
        QVERIFY(z(r.form.Picture7) > z(r.form.List1));
        QVERIFY(z(r.form.List1) > z(r.form.Picture2));
        QVERIFY(z(r.form.Picture2) > z(r.form.Toolbar1));
        // The window's width follows the model.
        r.form.Width = 12030;
        // 12030 / 15 = 802; setting the model's width is enough to resize the widget.
        QCOMPARE(top->width(), 802);
    }

    void listShowsTheCatalogueWithNoSelectionAndRaisesClickOnce() {
        Rig r;
        r.leaveLoadingScreen();
        auto* list = qobject_cast<QListWidget*>(r.w(r.form.List1));
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->count(), 23);
        QCOMPARE(list->item(22)->text(), QString::fromUtf8("وفاة النبى صلى الله عليه وسلم "));
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(list->layoutDirection(), Qt::RightToLeft);
        int clicks = 0;
        // The original handler is copied out before Click is replaced, so the counter can still
        // pass each click on and the form reacts as usual.
        auto handler = r.form.List1.Click;
        r.form.List1.Click = [&] { ++clicks; handler(); };
        const QRect row2 = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2.center());
        QCOMPARE(clicks, 1);
        QCOMPARE(r.form.List1.ListIndex.raw(), 2);
        QCOMPARE(r.form.Label3.Caption.raw(), std::string("آلام الحبيب"));
        // Clicking the chosen row leaves the selection as it was but must still raise Click, so
        // Click can't depend on selection changes alone.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2.center());  // the same row again
        QCOMPARE(clicks, 2);
        QCOMPARE(r.top()->focusWidget(), list);  // a click gives it the keyboard
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(clicks, 3);
        QCOMPARE(r.form.List1.ListIndex.raw(), 3);
        QCOMPARE(list->currentRow(), 3);
        QCOMPARE(r.fakes.player.calls.back(), std::string("play"));
        // Neither the right button nor Ctrl on the chosen row changes it.
        const QRect row5 = list->visualItemRect(list->item(5));
        // Together these two clicks raise Click once, from 3 to 4. The Ctrl case matters because
        // Qt's lists can clear a selected row on a Ctrl click, which would leave the widget and
        // ListIndex at odds.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row5.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(3)).center());
        QCOMPARE(r.form.List1.ListIndex.raw(), 3);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->row(list->selectedItems().first()), 3);
        QCOMPARE(clicks, 4);
    }

    void checkBoxRaisesClickOncePerToggle() {
        Rig r;
        r.leaveLoadingScreen();
        auto* box = qobject_cast<QCheckBox*>(r.w(r.form.Check1));
        QVERIFY(box);
        // Drops anything logged so far, so the comparison below sees only the two toggles.
        r.fakes.player.calls.clear();
        // A check box takes clicks only on its indicator and text, so the place matters: 6 pixels
        // in from the right edge, at half height.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
        QVERIFY(box->isChecked());
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        QCOMPARE(r.fakes.player.calls, (std::vector<std::string>{"loop:1", "loop:0"}));
    }

    void mouseReachesOnlyTheTopmostControl() {
        Rig r;
        QWidget* top = r.backend.windowWidget();
        QWidget* loading = r.w(r.form.Picture2);
        // While the right half covers Image2, the half takes the mouse.
        r.form.Image2.Left = 7440;
        // The log is emptied first, so the two calls counted below come from this one move.
        // Picture4 handles it, and Image2 beneath gets no frame.
        r.fakes.windowSystem.calls.clear();
        QTest::mouseMove(r.w(r.form.Picture4), QPoint(200, 50));
        QCOMPARE(r.form.Image2.BorderStyle.raw(), 0);
        QCOMPARE(r.fakes.windowSystem.calls.size(), 2u);
        // Halves parted, Image2 in view: a click on it is its own, not the loading screen's.
        r.form.Picture4.Left = -5535;
        r.form.Picture5.Left = -5295;
        r.fakes.windowSystem.calls.clear();
        // The event goes to the loading screen's widget at a point within Image2, and the window
        // model decides which control lies there.
        QTest::mouseMove(loading, r.inside(r.form.Image2));
        QCOMPARE(r.form.Image2.BorderStyle.raw(), 1);
        QTest::mouseClick(loading, Qt::LeftButton, {}, r.inside(r.form.Image2));
        QVERIFY(!r.form.Picture2.Visible.raw());
        QVERIFY(!loading->isVisible());
        // A label over the background takes the move: no drag request.
        QTest::mouseMove(top, r.inside(r.form.Label2));
        QVERIFY(r.fakes.windowSystem.calls.empty());
        // The minimise icon lies on its area: its move frames it and does not clear.
        QWidget* area = r.w(r.form.Picture3);
        QTest::mouseMove(area, r.inside(r.form.Image3));
        QCOMPARE(r.form.Image3.BorderStyle.raw(), 1);
        QTest::mouseMove(area, QPoint(2, 2));  // the area's own surface clears
        QCOMPARE(r.form.Image3.BorderStyle.raw(), 0);
        // The toolbar buttons deliver their keys.
        QToolButton* help = r.button("مساعدة");
        QVERIFY(help);
        QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(r.form.Picture7.Visible.raw());
        QVERIFY(r.w(r.form.Picture7)->isVisible());
        while (r.form.Timer10.Enabled.raw()) r.form.Timer10.Tick();
        // The loop above ticks Timer10 by hand until the form turns it off, which brings the panel
        // to its final place without waiting for real time.
        auto* stop = qobject_cast<QPushButton*>(r.w(r.form.Cmnd1));
        QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(stop->text(), QString::fromUtf8("تشغيل"));
        // The panel covers the toolbar: a click Qt hands to a button beneath reaches nothing there.
        QTest::mouseClick(r.button("عن البرنامج"), Qt::LeftButton, {}, QPoint(20, 20));
        // Picture6 is what this button opens when nothing covers it, as the double-click test
        // shows.
        QVERIFY(!r.form.Picture6.Visible.raw());
    }

    void exitQuestionIsOneModalRightToLeftYesNoBox() {
        qtrt::QtMessageBox mb;
        for (auto [button, code] : {std::pair{QMessageBox::No, 7}, std::pair{QMessageBox::Yes, 6}}) {
            QString title, yesText;
            Qt::LayoutDirection dir{};
            QMessageBox::Icon icon{};
            bool yesDefault = false;
            // show blocks in its own event loop until the box closes, so the inspection is queued
            // beforehand and runs inside that loop. Everything is read before the click, because
            // the click ends show. The capture button = button is needed because C++17 doesn't let
            // a lambda capture a structured binding directly.
            QTimer::singleShot(0, [&, button = button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                title = box->windowTitle();
                dir = box->layoutDirection();
                icon = box->icon();
                yesDefault = box->defaultButton() == box->button(QMessageBox::Yes);
                yesText = box->button(QMessageBox::Yes)->text();
                QCOMPARE(box->buttons().size(), 2);
                box->button(button)->click();
            });
            const int answer = mb.show("هل تريد الخروج من البرنامج", 1048644, "رسالة تاكيد");
            QCOMPARE(answer, code);
            QCOMPARE(title, QString::fromUtf8("رسالة تاكيد"));
            QCOMPARE(dir, Qt::RightToLeft);
            QCOMPARE(icon, QMessageBox::Information);
            QVERIFY(yesDefault);
            // Qt may mark a shortcut letter with &, so it is taken out before the texts are
            // compared.
            QCOMPARE(yesText.remove(u'&'), QString::fromUtf8("نعم"));  // Qt's own Arabic texts
        }
    }

    void cursorsFollowTheControlUnderThePointer() {
        Rig r;
        const QCursor hand = r.backend.cursorFor(form::Pointer::Custom);
        QCOMPARE(hand.shape(), Qt::BitmapCursor);
        QCOMPARE(hand.hotSpot(), QPoint(7, 1));
        QWidget* loading = r.w(r.form.Picture2);
        QTest::mouseMove(loading, QPoint(400, 300));
        QCOMPARE(r.w(r.form.Picture4)->cursor().shape(), Qt::ArrowCursor);
        r.leaveLoadingScreen();
        QTest::mouseMove(r.top(), QPoint(20, 480));  // the background
        QCOMPARE(r.top()->cursor().shape(), Qt::SizeAllCursor);
        QTest::mouseMove(r.top(), r.inside(r.form.Image4));
        QCOMPARE(r.top()->cursor().shape(), Qt::ArrowCursor);
        // Going back to the background first restores the SizeAll cursor, so the arrow found over
        // Label2 can't be left over from Image4.
        QTest::mouseMove(r.top(), QPoint(20, 480));
        QTest::mouseMove(r.top(), r.inside(r.form.Label2));
        QCOMPARE(r.top()->cursor().shape(), Qt::ArrowCursor);
        auto* list = qobject_cast<QListWidget*>(r.w(r.form.List1));
        // A list widget's mouse events go to its viewport, so the move is sent there and the
        // cursor is read there.
        QTest::mouseMove(list->viewport(), QPoint(60, 20));
        QCOMPARE(list->viewport()->cursor().shape(), Qt::BitmapCursor);
        QTest::mouseMove(r.button("مساعدة"), QPoint(20, 20));
        QCOMPARE(r.button("مساعدة")->cursor().shape(), Qt::BitmapCursor);
    }

    void coversAndTheTabColumnDecideWhatTheKeysReach() {
        Rig r;
        QWidget* top = r.top();
        // Under the loading screen nothing takes the keyboard: no question, no command.
        for (int i = 0; i < 8; ++i) {
            // Eight rounds match the eight tab stops of the lesson view below (six buttons, the
            // list and the box), so each would have its turn if the loading screen let focus
            // through.
            QTest::keyClick(top, Qt::Key_Tab);
            QTest::keyClick(top, Qt::Key_Space);
        }
        QTest::keyClick(r.button("خروج"), Qt::Key_Space);  // even sent to the button itself
        QVERIFY(r.fakes.messageBox.shown.empty());
        QCOMPARE(top->focusWidget(), top);
        // The lesson view: the toolbar's buttons in their order, the list, the box.
        r.leaveLoadingScreen();
        std::vector<QWidget*> order;
        for (const char* key : {"خروج", "عن البرنامج", "مساعدة", "Tamsivel", "الصوتيات", "الشريط"}) order.push_back(r.button(key));
        order.push_back(r.w(r.form.List1));
        order.push_back(r.w(r.form.Check1));
        // The first button is added again at the end, so the ninth Tab must wrap from the check
        // box to the exit button.
        order.push_back(order.front());
        for (QWidget* want : order) {
            QTest::keyClick(top, Qt::Key_Tab);
            QCOMPARE(top->focusWidget(), want);
        }
        // Focus is on the exit button after the wrap, so a step back wraps the other way. Both
        // Shift with Tab and Backtab are tried, since a backward step can arrive as either.
        QTest::keyClick(top, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(top->focusWidget(), r.w(r.form.Check1));
        QTest::keyClick(top, Qt::Key_Backtab);
        QCOMPARE(top->focusWidget(), r.w(r.form.List1));
        // Focus on the exit button, the mouse opens the help panel: beneath it the keys reach nothing.
        QTest::keyClick(top, Qt::Key_Tab);
        QTest::keyClick(top, Qt::Key_Tab);
        QCOMPARE(top->focusWidget(), r.button("خروج"));
        QTest::mouseClick(r.button("مساعدة"), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(r.form.Picture7.Visible.raw());
        // Opening the panel takes the focus from the exit button at once. Otherwise the Space
        // below would bring up the exit question.
        QCOMPARE(top->focusWidget(), top);
        QTest::keyClick(top, Qt::Key_Space);
        QTest::keyClick(r.button("خروج"), Qt::Key_Return);
        QVERIFY(r.fakes.messageBox.shown.empty());
        QTest::keyClick(top, Qt::Key_Tab);
        QCOMPARE(top->focusWidget(), top);  // the panel's buttons still lie beyond the window's edge
        while (r.form.Timer10.Enabled.raw()) r.form.Timer10.Tick();
        QTest::keyClick(top, Qt::Key_Tab);
        // With the panel in view its button is the first stop, and Return sent to the window
        // reaches it and changes its text.
        QCOMPARE(top->focusWidget(), r.w(r.form.Cmnd1));
        QTest::keyClick(top, Qt::Key_Return);
        QCOMPARE(r.form.Cmnd1.Text.raw(), std::string("تشغيل"));
    }

    void doubleClickIsOneClickAndTheQuestionBlocksTheWindow() {
        Rig r;
        r.leaveLoadingScreen();
        QTest::mouseClick(r.button("عن البرنامج"), Qt::LeftButton, {}, QPoint(20, 20));
        QWidget* about = r.w(r.form.Picture6);
        QVERIFY(about->isVisible());
        const QPoint link = r.inside(r.form.Image5);
        // A user's double click delivers a click, a double-click event and a release. The link
        // must open once, so the second half doesn't count as another click.
        QTest::mouseClick(about, Qt::LeftButton, {}, link);
        QTest::mouseDClick(about, Qt::LeftButton, {}, link);
        QTest::mouseRelease(about, Qt::LeftButton, {}, link);
        QCOMPARE(r.fakes.shell.opened.size(), 1u);
        // Image6 closes the panel, which would otherwise cover the toolbar button clicked further
        // down.
        QTest::mouseClick(about, Qt::LeftButton, {}, r.inside(r.form.Image6));
        QVERIFY(!about->isVisible());
        // While the exit question is open, nothing the window is sent reaches it.
        auto* list = qobject_cast<QListWidget*>(r.w(r.form.List1));
        // Runs while the question is open, so the window is already modal for each input here.
        // None may act: the row click, Tab and Space are dropped, and close is refused.
        r.fakes.messageBox.whileOpen = [&] {
            QVERIFY(r.fakes.modality.active());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            QTest::keyClick(r.top(), Qt::Key_Tab);
            QTest::keyClick(r.top(), Qt::Key_Space);
            QVERIFY(!r.top()->close());
        };
        QTest::mouseClick(r.button("خروج"), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(r.fakes.messageBox.shown.size(), 1u);
        // -1 means that no row is chosen, so the click on row 1 was dropped. The focus check after
        // it shows the same for Tab.
        QCOMPARE(r.form.List1.ListIndex.raw(), -1);
        QCOMPARE(r.top()->focusWidget(), r.top());
        QVERIFY(r.form.loaded());
    }
};

int main(int argc, char** argv) {
    // The QApplication must exist before any widget is made, and its setup runs before the first
    // Rig. qExec returns nonzero when tests fail, and that becomes the exit code.
    QApplication app(argc, argv);
    qtrt::setupApplication(app);
    BackendTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "backend_test.moc"
