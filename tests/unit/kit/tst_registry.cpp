/*
 * Tests Registry together with the Navigator whose routes scope its controllers. Each test starts
 * from a cleared journal, a reset registry with AlphaController and BetaController registered
 * lazily, and a host whose only page is "/start". The journal gets entries such as "alpha:init"
 * and "alpha:close", which show when a controller was built or disposed. As the tests show, the
 * first lookup made while a page or dialog is being built ties the controller to that route, and
 * closing the route disposes it. Lookups under the start route tie it to no route.
 */
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/state/registry_error.h"
#include "kit/widgets/window_host.h"
#include "test_controllers.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void registrationBuildsNothing();
    void twoLookupsGiveOneInstance();
    void closingTheOwnerPageDisposesAndNextLookupBuildsAnew();
    void startRouteOwnsNothing();
    void dialogOnTopOwnsWhatItLooksUpFirst();
    void controllerFirstUsedUnderAPageIsNotTakenByALaterDialog();
    void replaceAllDisposesBeforeTheNewPageLooksUp();
    void removeDiscardsButKeepsTheFactory();
    void unregisteredTypeThrows();

private:
    // Created in init and deleted in cleanup before the registry is reset.
    WindowHost *m_host = nullptr;
    // Shortcut to the shared list that the test controllers record into.
    QStringList &journal() { return JournalController::journal(); }
};

void TestRegistry::init()
{
    journal().clear();
    // The reset comes before lazyPut, so registrations and instances from an earlier test are
    // gone.
    Registry::instance().reset();
    // Registers a factory only; registrationBuildsNothing checks that nothing is built yet.
    Registry::instance().lazyPut<AlphaController>();
    Registry::instance().lazyPut<BetaController>();
    m_host = new WindowHost;
    m_host->resize(800, 600);
    Navigator::instance().setRoutes({{u"/start"_s, [] { return new QLabel(u"start"_s); }}});
    QVERIFY(Navigator::instance().startAt(u"/start"_s));
}

void TestRegistry::cleanup()
{
    delete m_host;
    Registry::instance().reset();
}

void TestRegistry::registrationBuildsNothing()
{
    QVERIFY(Registry::instance().isRegistered<AlphaController>());
    QVERIFY(!Registry::instance().isAlive<AlphaController>());
    QVERIFY(journal().isEmpty());
}

void TestRegistry::twoLookupsGiveOneInstance()
{
    Navigator::instance().push([] { return new QLabel(u"page"_s); });
    auto *first = Registry::instance().find<AlphaController>();
    auto *second = Registry::instance().find<AlphaController>();
    QCOMPARE(first, second);
    // A single "alpha:init" shows the second find reused the first instance.
    QCOMPARE(journal(), QStringList{u"alpha:init"_s});
}

void TestRegistry::closingTheOwnerPageDisposesAndNextLookupBuildsAnew()
{
    QPointer<AlphaController> first;
    Navigator::instance().push([&first] {
        // This find runs while the page is being built, which makes the new top route the owner.
        first = Registry::instance().find<AlphaController>();
        return new QLabel(u"page"_s);
    });
    QVERIFY(first);
    QCOMPARE(Registry::instance().ownerOf<AlphaController>(), Navigator::instance().topRoute());

    QVERIFY(Navigator::instance().back());
    // The QPointer is null right after back, so the controller was destroyed by then.
    QVERIFY(!first);
    QCOMPARE(journal(), (QStringList{u"alpha:init"_s, u"alpha:close"_s}));

    // The factory stays: the next lookup builds a fresh one and runs onInit again.
    auto *again = Registry::instance().find<AlphaController>();
    QVERIFY(again);
    // Two inits, one for each instance built.
    QCOMPARE(journal().count(u"alpha:init"_s), 2);
}

void TestRegistry::startRouteOwnsNothing()
{
    QPointer<AlphaController> fromStart = Registry::instance().find<AlphaController>();
    // Found with only the start route open, so there is no owner.
    QCOMPARE(Registry::instance().ownerOf<AlphaController>(), nullptr);

    // Pages above it come and go; the start route's controller stays.
    Navigator::instance().push([] { return new QLabel(u"page"_s); });
    QCOMPARE(Registry::instance().find<AlphaController>(), fromStart.data());
    Navigator::instance().back();
    // Deferred deletes are flushed, so a disposal queued through deleteLater would already have
    // happened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fromStart);
    QVERIFY(!journal().contains(u"alpha:close"_s));
}

void TestRegistry::dialogOnTopOwnsWhatItLooksUpFirst()
{
    Navigator::instance().push([] { return new QLabel(u"page"_s); });
    Navigator::instance().showDialog([] {
        // Beta is first looked up inside the dialog, so the dialog owns it and closing it disposes
        // Beta.
        Registry::instance().find<BetaController>();
        return new QLabel(u"dialog"_s);
    });
    QVERIFY(Registry::instance().isAlive<BetaController>());
    Navigator::instance().back(); // closes the dialog only
    QVERIFY(!Registry::instance().isAlive<BetaController>());
    QCOMPARE(Navigator::instance().pageCount(), 2);
}

void TestRegistry::controllerFirstUsedUnderAPageIsNotTakenByALaterDialog()
{
    Navigator::instance().push([] {
        Registry::instance().find<AlphaController>();
        return new QLabel(u"page"_s);
    });
    // Outside any factory, find returns the instance the page already owns.
    QPointer<AlphaController> alpha = Registry::instance().find<AlphaController>();
    Navigator::instance().showDialog([] {
        Registry::instance().find<AlphaController>();
        return new QLabel(u"dialog"_s);
    });
    Navigator::instance().back();
    QVERIFY(alpha);
    QVERIFY(!journal().contains(u"alpha:close"_s));
}

void TestRegistry::replaceAllDisposesBeforeTheNewPageLooksUp()
{
    QPointer<AlphaController> old;
    Navigator::instance().replaceAll([&old] {
        old = Registry::instance().find<AlphaController>();
        return new QLabel(u"one"_s);
    });
    QPointer<AlphaController> fresh;
    Navigator::instance().replaceAll([&fresh] {
        fresh = Registry::instance().find<AlphaController>();
        return new QLabel(u"two"_s);
    });
    // The new page must not be handed the instance that is about to go with the old page.
    QVERIFY(!old);
    QVERIFY(fresh);
    // Deferred deletes are flushed to show that fresh is not queued for deletion with the old
    // page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fresh);
    QCOMPARE(Navigator::instance().pageCount(), 1);
}

void TestRegistry::removeDiscardsButKeepsTheFactory()
{
    QPointer<AlphaController> first = Registry::instance().find<AlphaController>();
    // remove disposes the instance at once, and the close entry is written.
    Registry::instance().remove<AlphaController>();
    QVERIFY(!first);
    QVERIFY(journal().contains(u"alpha:close"_s));
    QVERIFY(Registry::instance().isRegistered<AlphaController>());
    QVERIFY(Registry::instance().find<AlphaController>() != nullptr);
}

void TestRegistry::unregisteredTypeThrows()
{
    // Finding a type that was never registered throws RegistryError.
    QVERIFY_THROWS_EXCEPTION(RegistryError, Registry::instance().find<UnregisteredController>());
}

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
