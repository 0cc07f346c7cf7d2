/*
 * Runs each feature's form (suppliers, guests, blind restocks, holidays, notices, FAQs) against a
 * live backend and checks what its update and delete do when the stored row changed or vanished
 * after the form loaded, when a first save already wrote, and when rows carry nulls or gaps.
 * subject() packs a feature's controller calls into one Subject so the data-driven slots treat
 * every feature alike, and stored() reads the whole row back as JSON to prove whether anything was
 * written. initTestCase saves the six tables, init restores the session, closes dialogs and clears
 * the tables before every data row, and cleanupTestCase restores them. Outcomes are read from the
 * TestWindow's snack list, the Navigator's dialog count and the typed field's text.
 */
#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "gui_support.h"
#include "operation_run.h"
#include "partner_backend.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "test_window.h"

#include "backend/supabase_client.h"
#include "kit/state/choice_field_state.h"
#include "kit/state/loaded_write.h"
#include "kit/widgets/navigator.h"
#include "kit/state/record_id.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Compared whole against the snack for the "changed" case, so it must match the controllers'
// message character for character.
const QString conflictText = u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s;

// One feature's form as these tests drive it: a stored row, the form loaded from it the way the
// screen loads it, one text field typed into, and its update and delete.
struct Subject
{
    // Feature name as the controller reports it; it is the first element of every expected snack
    // and is built into the missing-row message.
    QString title;
    // Pasted unquoted into the SQL the tests build, together with column.
    QString table;
    // Text column a colleague changes, and the value written.
    QString column;
    // Creates the row and returns its id as text; the tests fail at once on an empty id.
    std::function<QString()> insert;
    // Loads the row with this id into the form; resolves to the fetch's success.
    std::function<QCoro::Task<bool>(QString id)> load;
    // Field the tests append to, then compare after a failed write to show the typing survived.
    TextFieldState *typed = nullptr;
    // Its choice with a default (nothing for holidays).
    ChoiceFieldState *choice = nullptr;
    // Resolves to true only when the controller reports the write succeeded; runOperation and the
    // tests read that result.
    std::function<QCoro::Task<bool>()> update;
    std::function<QCoro::Task<bool>()> remove;
};

// The listed row with this id, handed to the form as the list tab does.
template <typename List>
QVariantMap listed(const List &rows, const QString &id)
{
    // Linear search by recordId; the first matching row wins.
    for (const QVariantMap &row : rows)
        if (recordId(row) == id)
            return row;
    // An id missing from the list hands an empty map to the form rather than failing here.
    return {};
}

// Reads the list, then hands the row with this id to the form, as the list tab does.
template <typename C, typename Rows>
std::function<QCoro::Task<bool>(QString)> listLoader(C *c, QCoro::Task<bool> (C::*fetch)(),
                                                     QProperty<Rows> C::*list,
                                                     void (C::*fill)(const QVariantMap &))
{
    // Captures the controller and the three member pointers by value, so the controller must
    // outlive the returned function.
    return [=](QString id) -> QCoro::Task<bool> {
        // The form is filled even when the fetch failed, from whatever the list property then
        // holds; only the fetch's result is returned.
        const bool ok = co_await (c->*fetch)();
        (c->*fill)(listed((c->*list).value(), id));
        co_return ok;
    };
}

} // namespace

// Updates and deletes of a loaded record while a colleague changes or removes it, in every
// feature: nothing is overwritten and the form stays open with what was typed.
class LoadedWritesTest : public QObject
{
    Q_OBJECT

private:
    // Gives the tests direct SQL on the backend plus table snapshots and session restore.
    PartnerBackend m_backend;
    // Passed to runOperation; the tests read its snacks list. Reset before the tables are
    // restored.
    std::unique_ptr<TestWindow> m_window;
    // Saved before the first test, cleared before each data row and restored at the end; a feature
    // whose table is not listed here would keep rows between data rows.
    const QStringList m_tables{u"suppliers"_s, u"guests"_s, u"restocks"_s,
                               u"holidays"_s,  u"notices"_s, u"faqs"_s};

    // Puts a row with these columns into the table; gives its id.
    std::function<QString()> inserter(const QString &table, QList<std::pair<QString, QString>> columns)
    {
        // Copies table and columns into the lambda, so the call can run after inserter returns.
        return [this, table, columns] { return m_backend.insertRow(table, columns); };
    }

    // Builds one feature's Subject from a controller got from TestGui::freshController; any name
    // not matched below falls through to the FAQ form.
    Subject subject(const QString &name)
    {
        // Supplier and guest share PartnerController and differ only in the controller type and
        // the row helper used to insert.
        if (name == u"supplier"_s || name == u"guest"_s) {
            const bool guest = name == u"guest"_s;
            // The static_cast gives both branches of the conditional the same pointer type.
            PartnerController *c = guest
                ? static_cast<PartnerController *>(TestGui::freshController<PartnerGuestController>())
                : TestGui::freshController<PartnerSupplierController>();
            // Title and table come from the controller's own table description; the colleague
            // column is status, which the colleague write sets to 'inactive' instead of appending
            // text.
            return {c->table().feature, c->table().table, u"status"_s,
                    [this, guest] {
                        return guest ? m_backend.insert(u"guests"_s, guestRow(u"1248100998"_s, u"한빛"_s))
                                     : m_backend.insert(u"suppliers"_s, supplierRow(u"1248100998"_s, u"한빛"_s));
                    },
                    [c](QString id) { return c->records().fetchRecord(id); }, c->companyMemoText, c->status,
                    [c] { return c->records().update(); }, [c] { return c->records().remove(); }};
        }
        // Loads through the list, as the list tab does; nameInput is typed into and
        // selectedCategory is the choice.
        if (name == u"restock"_s) {
            auto *c = TestGui::freshController<RestockBlindController>();
            return {RestockBlindController::featureName.toString(), u"restocks"_s, u"name"_s,
                    inserter(u"restocks"_s, {{u"type"_s, u"blind"_s},
                                             {u"category"_s, u"roll"_s},
                                             {u"name"_s, u"암막 롤"_s},
                                             {u"date"_s, u"2026-01-05"_s}}),
                    listLoader(c, &RestockBlindController::fetchRestockBlindList,
                               &RestockBlindController::restockBlindList,
                               &RestockBlindController::fetchRestockBlind),
                    c->nameInput, c->selectedCategory, [c] { return c->updateRestockBlind(); },
                    [c] { return c->deleteRestockBlind(); }};
        }
        // Holidays have no choice field, so every holiday data row must leave the expected choice
        // null or rowsWithGapsLoad would dereference nullptr.
        if (name == u"holiday"_s) {
            auto *c = TestGui::freshController<CompanyHolidayController>();
            return {CompanyHolidayController::featureName.toString(), u"holidays"_s, u"content"_s,
                    inserter(u"holidays"_s, {{u"date"_s, u"2026-05-05"_s}, {u"content"_s, u"어린이날"_s}}),
                    listLoader(c, &CompanyHolidayController::fetchHolidayList,
                               &CompanyHolidayController::holidayList, &CompanyHolidayController::fetchHoliday),
                    c->contentInput, nullptr, [c] { return c->updateHoliday(); },
                    [c] { return c->deleteHoliday(); }};
        }
        // fetchNotice takes a number, so the text id goes through toLongLong; update passes four
        // empty arguments.
        if (name == u"notice"_s) {
            auto *c = TestGui::freshController<BoardNoticeController>();
            return {BoardNoticeController::featureName.toString(), u"notices"_s, u"title"_s,
                    inserter(u"notices"_s, {{u"date"_s, u"2026-01-02"_s},
                                            {u"visibility"_s, u"public"_s},
                                            {u"title"_s, u"휴가 안내"_s},
                                            {u"content"_s, u"본문"_s}}),
                    [c](QString id) { return c->fetchNotice(id.toLongLong()); }, c->titleInput, c->visibility,
                    [c] { return c->updateNotice({}, {}, {}, {}); }, [c] { return c->deleteNotice(); }};
        }
        // Reached for "faq" and for any name not matched above.
        auto *c = TestGui::freshController<BoardFaqController>();
        // Inserted by raw SQL with :'v1' and :'v2' bound to the question and answer; the returning
        // clause yields the id.
        return {BoardFaqController::featureName.toString(), u"faqs"_s, u"question"_s,
                [this] {
                    // "order" is a keyword, which insertRow does not quote.
                    return m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer)"
                                         " values ('public', 1, :'v1', :'v2') returning id"_s,
                                         {u"배송은 언제?"_s, u"이틀"_s});
                },
                listLoader(c, &BoardFaqController::fetchFaqList, &BoardFaqController::faqList,
                           &BoardFaqController::fetchFaq),
                c->questionInput, c->visibility, [c] { return c->updateFaq(); },
                [c] { return c->deleteFaq(); }};
    }

    // The whole stored row as JSON text; empty when it is gone.
    QString stored(const QString &table, const QString &id) const
    {
        // to_jsonb covers every column, so comparing two snapshots catches any write, stamp
        // columns included; the id is compared as text so the same query serves every table's id
        // type.
        return m_backend.sql(u"select to_jsonb(t)::text from public.%1 t where id::text = :'v1'"_s.arg(table), {id});
    }

private Q_SLOTS:
    // Registers each controller type with the Registry after the tables are saved, so
    // freshController can build them in subject().
    void initTestCase()
    {
        m_window = std::make_unique<TestWindow>();
        SET_UP_BACKEND(m_backend);
        for (const QString &table : m_tables)
            m_backend.saveTable(table);
        Registry::instance().lazyPut<PartnerSupplierController>();
        Registry::instance().lazyPut<PartnerGuestController>();
        Registry::instance().lazyPut<RestockBlindController>();
        Registry::instance().lazyPut<CompanyHolidayController>();
        Registry::instance().lazyPut<BoardNoticeController>();
        Registry::instance().lazyPut<BoardFaqController>();
    }

    // The window goes before the tables are restored.
    void cleanupTestCase()
    {
        m_window.reset();
        for (const QString &table : m_tables)
            m_backend.restoreTable(table);
    }

    // Runs before each data row so every row starts logged in as the admin, with no dialog open
    // (the tests expect a count of exactly 1 after opening one) and with empty tables.
    void init()
    {
        m_backend.restoreSession();
        TestGui::closeDialogs();
        for (const QString &table : m_tables)
            m_backend.clearTable(table);
    }

    // 6 features × 2 writes × 3 colleague cases give 36 rows, named like "notice delete, removed".
    void writeAfterAColleague_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<bool>("remove");
        // "changed": written since the form loaded; "removed": deleted since; "earlier": written
        // before the form loaded (a stamp to match, not a conflict).
        QTest::addColumn<QString>("colleague");
        for (const QString feature :
             {u"supplier"_s, u"guest"_s, u"restock"_s, u"holiday"_s, u"notice"_s, u"faq"_s}) {
            for (const bool remove : {false, true}) {
                for (const QString colleague : {u"changed"_s, u"removed"_s, u"earlier"_s}) {
                    const QString name = feature + (remove ? u" delete, "_s : u" update, "_s) + colleague;
                    QTest::newRow(qPrintable(name)) << feature << remove << colleague;
                }
            }
        }
    }

    // Inserts a row, optionally lets a colleague write before loading, loads it, opens a dialog
    // standing for the form, types, lets the colleague change or delete the row, then runs the
    // update or delete and checks the outcome.
    void writeAfterAColleague()
    {
        QFETCH(QString, feature);
        QFETCH(bool, remove);
        QFETCH(QString, colleague);
        const Subject s = subject(feature);
        const QString id = s.insert();
        QVERIFY(!id.isEmpty());
        // Status is set to 'inactive'; any other column gets a suffix appended, e.g. for holidays
        // "update public.holidays set content = content || ' (…)' where id::text = :'v1'", so the
        // stored value always differs from the loaded one.
        const QString colleagueWrite = u"update public.%1 set %2 = %3 where id::text = :'v1'"_s.arg(
            s.table, s.column, s.column == u"status"_s ? u"'inactive'"_s : u"%1 || ' (수정)'"_s.arg(s.column));
        // Written before the load, so the form's stamp already covers it and the save must
        // succeed.
        if (colleague == u"earlier"_s)
            m_backend.sql(colleagueWrite, {id});

        // The dialog is opened after the load: success must close it (count 0), a refused write
        // must leave it (count 1).
        QVERIFY(QCoro::waitFor(s.load(id)));
        Navigator::instance().showDialog([] { return new QWidget; }, false);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        // Appends to the loaded text so the typed value differs from the stored one and can be
        // found after saving.
        const QString typed = s.typed->text.value() + u" 고침"_s;
        s.typed->text = typed;

        // Here the colleague acts between load and save, which is the case the write must refuse.
        if (colleague == u"changed"_s)
            m_backend.sql(colleagueWrite, {id});
        else if (colleague == u"removed"_s)
            m_backend.sql(u"delete from public.%1 where id::text = :'v1'"_s.arg(s.table), {id});
        // Snapshot after the colleague's write; a refused save must leave exactly this.
        const QString before = stored(s.table, id);

        const bool ok = runOperation(*m_window, remove ? s.remove : s.update);
        // Success gives one snack and a closed dialog, polled with QTRY_COMPARE; an update must
        // leave the trimmed typed text in the stored JSON, and a delete must leave no row.
        if (colleague == u"earlier"_s) {
            QVERIFY(ok);
            QCOMPARE(m_window->snacks.size(), 1);
            QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
            if (remove)
                QCOMPARE(stored(s.table, id), QString());
            else
                QVERIFY2(stored(s.table, id).contains(typed.trimmed()), qPrintable(stored(s.table, id)));
            return;
        }
        // "changed" expects the conflict text; "removed" expects a message built around the
        // feature title.
        QVERIFY(!ok);
        const QString message =
            colleague == u"changed"_s ? conflictText : u"존재하지않는 "_s + s.title + u"입니다."_s;
        // Exactly one snack, as the pair of title and message.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{s.title, message}}));
        // Nothing written, the form open with what was typed.
        QCOMPARE(stored(s.table, id), before);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(s.typed->text.value(), typed);
        // Closes the form dialog so the count starts at zero again.
        TestGui::closeDialogs();
    }

    // Five rows: three where a repeated save only resends its own values, and two where a
    // colleague changed the row in between.
    void unansweredSaveThatWroteIsSaved_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("colleague"); // SQL run between the two saves; empty: none
        // Held as int so it compares directly with save()'s int result.
        QTest::addColumn<int>("outcome");

        // The inserted content differs from holidayRow's, so the first save really changes a
        // value.
        const QString holiday = u"insert into public.holidays (date, content) values ('2026-08-15', '광복') returning id"_s;
        const QVariantMap holidayRow{{u"date"_s, u"2026-08-15"_s}, {u"content"_s, u"광복절"_s}};
        QTest::newRow("holiday") << u"holidays"_s << holiday << holidayRow << QString() << int(QueryOutcome::Done);
        // order goes from 1 to 2, checking a number column compares equal after the round trip.
        QTest::newRow("faq: a number column")
            << u"faqs"_s
            << u"insert into public.faqs (visibility, \"order\", question, answer) values ('public', 1, '질문', '답') returning id"_s
            << QVariantMap{{u"visibility"_s, u"public"_s}, {u"order"_s, 2}, {u"question"_s, u"배송은?"_s}, {u"answer"_s, u"이틀"_s}}
            << QString() << int(QueryOutcome::Done);
        // search is a nested map sent to a JSON column; status goes from active to inactive.
        QTest::newRow("supplier: a JSON column")
            << u"suppliers"_s << u"insert into public.suppliers (biz_no, status) values ('1248100998', 'active') returning id"_s
            << QVariantMap{{u"status"_s, u"inactive"_s},
                           {u"search"_s, QVariantMap{{u"biz_name"_s, u"한빛"_s}, {u"biz_rep"_s, u"김대표"_s}}}}
            << QString() << int(QueryOutcome::Done);
        // After the first save the colleague rewrites content, so the row no longer holds what the
        // form sends: Conflict.
        QTest::newRow("a colleague wrote other values since: a conflict")
            << u"holidays"_s << holiday << holidayRow
            << u"update public.holidays set content = '임시 공휴일' where id::text = :'v1'"_s << int(QueryOutcome::Conflict);
        // The colleague merges biz_rep into search, so the stored JSON gains a member the sent map
        // lacks: Conflict.
        QTest::newRow("a colleague changed a member of the JSON: a conflict")
            << u"suppliers"_s << u"insert into public.suppliers (biz_no, status) values ('1248100998', 'active') returning id"_s
            << QVariantMap{{u"status"_s, u"inactive"_s}, {u"search"_s, QVariantMap{{u"biz_name"_s, u"한빛"_s}}}}
            << u"update public.suppliers set search = search || '{\"biz_rep\": \"박\"}' where id::text = :'v1'"_s
            << int(QueryOutcome::Conflict);
    }

    // A save that wrote but whose answer was lost (502-504 from a proxy, a time-out) leaves the
    // form with the stamp it loaded: saving again finds the row changed, holding what the form
    // sends. That is this form's own write, saved, not a colleague's ("다른 사용자가 먼저 수정했습니다").
    void unansweredSaveThatWroteIsSaved()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(QVariantMap, row);
        QFETCH(QString, colleague);
        QFETCH(int, outcome);

        // The insert's returning clause gives the new row's id.
        const QString id = m_backend.sql(insert);
        QVERIFY(!id.isEmpty());
        // As the form loaded it: a new row carries no stamp yet.
        const QVariantMap loaded;
        // The sent values add the writing admin and an updated_at value to the row's columns.
        QVariantMap sent = row;
        sent.insert(u"updated_by"_s, m_backend.adminId());
        sent.insert(u"updated_at"_s, u"now()"_s);
        // Captures by reference; safe only because each call is awaited at once with waitFor. Any
        // exception yields -1 so it shows as a mismatched outcome.
        const auto save = [&]() -> QCoro::Task<int> {
            try {
                const TableQuery query = SupabaseClient::instance().from(table).eq(u"id"_s, id);
                // Both saves pass the same loaded map, as the form keeps the stamp it loaded when
                // the first answer is lost.
                const QueryOutcome got = co_await updateLoaded(query, loaded, sent);
                co_return int(got);
            } catch (...) {
            }
            co_return -1;
        };
        // The first save writes; its answer is the one that was lost.
        QCOMPARE(QCoro::waitFor(save()), int(QueryOutcome::Done));
        // What the first save left; with no colleague the second save must leave this unchanged.
        const QString written = stored(table, id);
        if (!colleague.isEmpty())
            m_backend.sql(colleague, {id});
        const QString before = stored(table, id);
        // Done when the row already holds exactly what is sent, Conflict when a colleague changed
        // it.
        QCOMPARE(QCoro::waitFor(save()), outcome);
        // Nothing written the second time either way.
        QCOMPARE(stored(table, id), before);
        // Shows the second Done wrote nothing, not even new stamps.
        if (colleague.isEmpty())
            QCOMPARE(before, written);
    }

    // Rows another tool wrote with values missing or null open (text empty, choice the default),
    // and can then be deleted from the program.
    void rowsWithGapsLoad_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("change"); // the SET clause of the other tool's write
        QTest::addColumn<QString>("text");   // what the typed field then shows
        QTest::addColumn<QString>("choice"); // what the choice then shows; null: not looked at
        // Both a null and an unknown status show the default active.
        QTest::newRow("supplier status null") << u"supplier"_s << u"status = null"_s << QString() << u"active"_s;
        QTest::newRow("supplier status unknown") << u"supplier"_s << u"status = 'paused'"_s << QString() << u"active"_s;
        // Choice null here: this row checks only that the memo text comes out empty.
        QTest::newRow("supplier memo null")
            << u"supplier"_s << u"company = jsonb_set(company, '{memo}', 'null')"_s << QString() << QString();
        QTest::newRow("supplier tax e-mail missing")
            << u"supplier"_s << u"biz = biz - 'tax_email'"_s << QString() << u"active"_s;
        QTest::newRow("supplier company null") << u"supplier"_s << u"company = null"_s << QString() << QString();
        QTest::newRow("guest delivery type missing")
            << u"guest"_s << u"delivery = delivery - 'type'"_s << QString() << u"active"_s;
        QTest::newRow("guest manager name null")
            << u"guest"_s << u"company = jsonb_set(company, '{manager_name}', 'null')"_s << QString() << QString();
        QTest::newRow("guest delivery null") << u"guest"_s << u"delivery = null"_s << QString() << QString();
        // A restock category outside the table selects nothing; saving asks for one.
        QTest::newRow("restock category null") << u"restock"_s << u"category = null"_s << u"암막 롤"_s << u""_s;
        QTest::newRow("restock name null") << u"restock"_s << u"name = null"_s << QString() << u"roll"_s;
        QTest::newRow("holiday content null") << u"holiday"_s << u"content = null"_s << QString() << QString();
        // A null date still loads, with the content text shown.
        QTest::newRow("holiday date null") << u"holiday"_s << u"date = null"_s << u"어린이날"_s << QString();
        QTest::newRow("notice content null") << u"notice"_s << u"content = null"_s << u"휴가 안내"_s << u"public"_s;
        QTest::newRow("notice title null") << u"notice"_s << u"title = null"_s << QString() << u"public"_s;
        // is_fixed is nulled as well, so both notice columns missing still load with the public
        // default.
        QTest::newRow("notice visibility null")
            << u"notice"_s << u"visibility = null, is_fixed = null"_s << u"휴가 안내"_s << u"public"_s;
        QTest::newRow("notice visibility unknown")
            << u"notice"_s << u"visibility = 'staff'"_s << u"휴가 안내"_s << u"public"_s;
        QTest::newRow("faq visibility null") << u"faq"_s << u"visibility = null"_s << u"배송은 언제?"_s << u"public"_s;
        QTest::newRow("faq question null") << u"faq"_s << u"question = null"_s << QString() << u"public"_s;
        // order is quoted because it is a keyword; two columns nulled at once.
        QTest::newRow("faq order null") << u"faq"_s << u"\"order\" = null, answer = null"_s << u"배송은 언제?"_s
                                        << u"public"_s;
    }

    // Applies another tool's SET clause, loads the row, checks the text and choice shown, then
    // deletes it.
    void rowsWithGapsLoad()
    {
        QFETCH(QString, feature);
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(QString, choice);
        const Subject s = subject(feature);
        const QString id = s.insert();
        // The change is pasted into the SQL as given, so it may set several columns.
        m_backend.sql(u"update public.%1 set %2 where id::text = :'v1'"_s.arg(s.table, change), {id});

        // The load must succeed and raise no snack.
        QVERIFY(runOperation(*m_window, [&] { return s.load(id); }));
        QVERIFY(m_window->snacks.isEmpty());
        QCOMPARE(s.typed->text.value(), text);
        // A null choice is skipped, which keeps holiday rows off the nullptr; u""_s is empty but
        // not null, so the restock row is compared.
        if (!choice.isNull())
            QCOMPARE(s.choice->value.value(), choice);

        // Opens a dialog for the delete to close, as a loaded form would have.
        Navigator::instance().showDialog([] { return new QWidget; }, false);
        // The row with gaps must still delete, leaving no row behind.
        QVERIFY(runOperation(*m_window, s.remove));
        QCOMPARE(stored(s.table, id), QString());
    }
};

// QTEST_MAIN builds the application object the widgets and dialogs need.
QTEST_MAIN(LoadedWritesTest)
#include "tst_loaded_writes.moc"
