#include "kit/check_field_state.h"
#include "kit/choice_field_state.h"
#include "kit/controller.h"
#include "kit/date_field_state.h"
#include "kit/text_field_state.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// What the user and the controller do to a fresh field state; the test then asks isModified.
using Steps = std::function<std::unique_ptr<FieldState>()>;
Q_DECLARE_METATYPE(Steps)

namespace {

template<typename State, typename... Args>
std::unique_ptr<State> made(Args &&...args)
{
    return std::make_unique<State>(std::forward<Args>(args)...);
}

// A form's controller: its fields come from field(), as every feature's do.
class FormController : public Controller
{
    Q_OBJECT

public:
    TextFieldState *const name = field<TextFieldState>();
    ChoiceFieldState *const kind = field<ChoiceFieldState>(u"combi"_s);
    CheckFieldState *const pinned = field<CheckFieldState>();
};

} // namespace

class TestUnsavedChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldRemembersWhatItLoaded_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("modified");

        const auto row = [](const char *name, Steps steps, bool modified) {
            QTest::newRow(name) << steps << modified;
        };
        row(
            "text: as made", [] { return made<TextFieldState>(u"처음"_s); }, false);
        row(
            "text: typed",
            [] {
                auto s = made<TextFieldState>(u"처음"_s);
                s->text = u"처음에"_s;
                return s;
            },
            true);
        row(
            "text: a trailing space counts",
            [] {
                auto s = made<TextFieldState>(u"처음"_s);
                s->text = u"처음 "_s;
                return s;
            },
            true);
        row(
            "text: typed back",
            [] {
                auto s = made<TextFieldState>(u"처음"_s);
                s->text = u"처음에"_s;
                s->text = u"처음"_s;
                return s;
            },
            false);
        row(
            "text: a load is the new baseline",
            [] {
                auto s = made<TextFieldState>();
                s->text = u"타자"_s;
                s->load(u"저장된 값"_s);
                return s;
            },
            false);
        row(
            "text: back to the made value after a load",
            [] {
                auto s = made<TextFieldState>(u"처음"_s);
                s->load(u"저장된 값"_s);
                s->text = u"처음"_s;
                return s;
            },
            true);
        row(
            "text: cleared for adding",
            [] {
                auto s = made<TextFieldState>(u"처음"_s);
                s->text = u"타자"_s;
                s->clear();
                return s;
            },
            false);
        row(
            "text: an error is no change",
            [] {
                auto s = made<TextFieldState>();
                s->setError(u"이름을 입력해주세요"_s);
                return s;
            },
            false);
        row(
            "date: picked",
            [] {
                auto s = made<DateFieldState>();
                s->load(u"2025-05-05"_s);
                s->setDate(QDate(2025, 5, 6));
                return s;
            },
            true);
        row(
            "date: picked the loaded day",
            [] {
                auto s = made<DateFieldState>();
                s->load(u"2025-05-05"_s);
                s->setDate(QDate(2025, 5, 5));
                return s;
            },
            false);
        row(
            "choice: chosen",
            [] {
                auto s = made<ChoiceFieldState>(u"combi"_s);
                s->value = u"wood"_s;
                return s;
            },
            true);
        row(
            "choice: chosen back",
            [] {
                auto s = made<ChoiceFieldState>(u"combi"_s);
                s->value = u"wood"_s;
                s->value = u"combi"_s;
                return s;
            },
            false);
        row(
            "choice: loaded a row's code",
            [] {
                auto s = made<ChoiceFieldState>(u"combi"_s);
                s->load(u"roll"_s);
                return s;
            },
            false);
        row(
            "check: ticked",
            [] {
                auto s = made<CheckFieldState>();
                s->toggle();
                return s;
            },
            true);
        row(
            "check: ticked and unticked",
            [] {
                auto s = made<CheckFieldState>();
                s->toggle();
                s->toggle();
                return s;
            },
            false);
        row(
            "check: loaded ticked",
            [] {
                auto s = made<CheckFieldState>();
                s->load(true);
                return s;
            },
            false);
        row(
            "check: loaded ticked, then unticked",
            [] {
                auto s = made<CheckFieldState>();
                s->load(true);
                s->checked = false;
                return s;
            },
            true);
    }

    void fieldRemembersWhatItLoaded()
    {
        QFETCH(Steps, steps);
        QFETCH(bool, modified);
        QCOMPARE(steps()->isModified(), modified);
    }

    void controllerAnswersForAllItsFields()
    {
        FormController c;
        QVERIFY(!c.hasUnsavedChanges());
        c.pinned->toggle();
        QVERIFY(c.hasUnsavedChanges());
        c.pinned->toggle();
        c.kind->value = u"wood"_s;
        QVERIFY(c.hasUnsavedChanges());
        c.kind->load(u"wood"_s);
        c.name->text = u"새 이름"_s;
        QVERIFY(c.hasUnsavedChanges());
        c.name->load(u"새 이름"_s);
        QVERIFY(!c.hasUnsavedChanges());
        // Released fields are gone with whatever they held.
        c.name->text = u"다른 이름"_s;
        c.releaseFields();
        QVERIFY(!c.hasUnsavedChanges());
    }
};

QTEST_GUILESS_MAIN(TestUnsavedChanges)
#include "tst_unsaved_changes.moc"
