/*
 * Drives the item-kind chooser window through Qt Test in two ways. The first test works it as a
 * user would: it checks object names and which controls are enabled as the kind and animation
 * lists change. It also checks the request that OK emits, and that the window hides and starts
 * over on the next show. The second test calls chooseAndAccept without ever showing the window.
 * Both tests read emitted requests through QSignalSpy.
 */
#include "ui/programme/ItemKindWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;

// Registers AddItemRequest as a metatype so QSignalSpy can hold the signal argument in a QVariant,
// and value<AddItemRequest>() can take it back out.
Q_DECLARE_METATYPE(tessaro::AddItemRequest)

class TestFiletypeForm : public QObject
{
    Q_OBJECT

private slots:
    void okRules();
    void kindButtonsPressOkUnseen();
};

void TestFiletypeForm::okRules()
{
    ItemKindWindow form;
    QCOMPARE(form.objectName(), QStringLiteral("filetypeForm"));
    QCOMPARE(form.kindList()->objectName(), QStringLiteral("ComboBox1"));
    QCOMPARE(form.animationList()->objectName(), QStringLiteral("ComboBox2"));
    QCOMPARE(form.okButton()->objectName(), QStringLiteral("Button1"));
    // The kind list holds one row per chooser entry, so ChooserEntryCount is its expected size.
    QCOMPARE(form.kindList()->count(), ChooserEntryCount);
    form.setAnimations({QStringLiteral("Snake"), QStringLiteral("Rain")});

    form.show();
    // Waits until the window is mapped; key and mouse events sent before that may not reach the
    // widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.kindList()->currentIndex(), 0);
    QVERIFY(!form.animationList()->isEnabled());
    QVERIFY(form.okButton()->isEnabled());

    // Keys do not move the lists.
    form.kindList()->setFocus();
    QTest::keyClick(form.kindList(), Qt::Key_Down);
    QCOMPARE(form.kindList()->currentIndex(), 0);

    form.kindList()->setCurrentIndex(int(ChooserEntry::Animation));
    // setCurrentIndex alone does not emit activated, which QComboBox sends only for a user's
    // choice, so the signal is emitted by hand to run the form's reaction to a pick.
    emit form.kindList()->activated(int(ChooserEntry::Animation));
    QVERIFY(form.animationList()->isEnabled());
    // Switching to Animation leaves no animation selected, which is why OK turns off until one is
    // picked.
    QCOMPARE(form.animationList()->currentIndex(), -1);
    QVERIFY(!form.okButton()->isEnabled());
    form.animationList()->setCurrentIndex(1);
    emit form.animationList()->activated(1);
    QVERIFY(form.okButton()->isEnabled());

    QSignalSpy requested(&form, &ItemKindWindow::addItemRequested);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(requested.size(), 1);
    // requested[0][0] is the first argument of the first emission.
    const auto request = requested[0][0].value<AddItemRequest>();
    QCOMPARE(request.entry, ChooserEntry::Animation);
    QCOMPARE(request.animationIndex, 1);
    // Index 1 of the list set above is Rain, so name and index must agree.
    QCOMPARE(request.animationName, QStringLiteral("Rain"));
    QVERIFY(!form.isVisible());

    // Showing again starts over.
    form.show();
    QCOMPARE(form.kindList()->currentIndex(), 0);
    QCOMPARE(form.animationList()->currentIndex(), -1);
    QVERIFY(form.okButton()->isEnabled());
}

void TestFiletypeForm::kindButtonsPressOkUnseen()
{
    ItemKindWindow form;
    form.setAnimations({QStringLiteral("Snake")});
    QSignalSpy requested(&form, &ItemKindWindow::addItemRequested);
    // Works on a window that was never shown, as if the kind were picked and OK pressed.
    form.chooseAndAccept(ChooserEntry::Heure);
    QCOMPARE(requested.size(), 1);
    auto request = requested[0][0].value<AddItemRequest>();
    QCOMPARE(request.entry, ChooserEntry::Heure);
    QCOMPARE(request.entryCaption, QStringLiteral("Heure"));
    form.chooseAndAccept(ChooserEntry::Animation, 0);
    QCOMPARE(requested.size(), 2);
    request = requested[1][0].value<AddItemRequest>();
    QCOMPARE(request.animationName, QStringLiteral("Snake"));
    // No animation chosen: OK stays disabled and nothing is asked.
    form.chooseAndAccept(ChooserEntry::Animation, -1);
    QCOMPARE(requested.size(), 2);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestFiletypeForm)
#include "tst_filetypeform.moc"
