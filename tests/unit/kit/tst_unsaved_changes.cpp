/*
 * Checks that each field state reports isModified() against the value it was made with or last
 * loaded, not against earlier typing, and that a Controller's hasUnsavedChanges() answers for the
 * fields it made through field(). The data-driven case builds one field per row with made(),
 * replays that row's Steps through apply(), then compares isModified() with the row's flag. The
 * controller case changes three fields of a FormController in turn, loading each one's current
 * value to end its change, and expects releaseFields() to drop any change still held.
 */
#include "kit/state/check_field_state.h"
#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/date_field_state.h"
#include "kit/state/text_field_state.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Picks which FieldState subclass made() builds for a row.
enum class Kind { Text, Date, Choice, Check };
// Load and Clear are the controller's acts, Set is the user's and Error is a failed check; apply()
// maps each onto the field's own calls.
enum class Act { Load, Set, Clear, Error };

// One thing done to a field: the controller loads or clears it, the user sets it (types,
// picks a date, chooses, ticks), or a check marks an error.
struct Step
{
    Act act;
    // A string, QDate or bool, depending on the field kind and act; left empty for Clear and
    // Error.
    QVariant value = {};
};

// Date and Choice fields are made from the initial value's string form and Check from its bool, so
// a default QVariant gives an empty string or false.
std::unique_ptr<FieldState> made(Kind kind, const QVariant &initial)
{
    switch (kind) {
    case Kind::Text:
        return std::make_unique<TextFieldState>(initial.toString());
    case Kind::Date:
        return std::make_unique<DateFieldState>(initial.toString());
    case Kind::Choice:
        return std::make_unique<ChoiceFieldState>(initial.toString());
    case Kind::Check:
        return std::make_unique<CheckFieldState>(initial.toBool());
    }
    return {};
}

void apply(FieldState *state, const Step &step)
{
    // Error is handled before the type casts, so it reaches every kind through the base
    // setError().
    if (step.act == Act::Error) {
        state->setError(u"입력해주세요"_s);
    } else if (auto *date = qobject_cast<DateFieldState *>(state)) {
        // Set takes a QDate through setDate(); any other act loads the text form the rows give.
        if (step.act == Act::Set)
            date->setDate(step.value.toDate());
        else
            date->load(step.value.toString());
    } else if (auto *text = qobject_cast<TextFieldState *>(state)) {
        // Only text fields have a Clear branch; for other kinds a Clear step falls through to
        // load().
        if (step.act == Act::Set)
            text->text = step.value.toString();
        else if (step.act == Act::Clear)
            text->clear();
        else
            text->load(step.value.toString());
    } else if (auto *choice = qobject_cast<ChoiceFieldState *>(state)) {
        if (step.act == Act::Set)
            choice->value = step.value.toString();
        else
            choice->load(step.value.toString());
    } else if (auto *check = qobject_cast<CheckFieldState *>(state)) {
        // Check fields take bools for both Set and Load.
        if (step.act == Act::Set)
            check->checked = step.value.toBool();
        else
            check->load(step.value.toBool());
    }
}

// A form's controller: its fields come from field(), as every feature's do.
class FormController : public Controller
{
    Q_OBJECT

public:
    // Made through field() so the Controller can answer for them in hasUnsavedChanges(); kind is
    // given "combi", so setting "wood" below is a change.
    TextFieldState *const name = field<TextFieldState>();
    ChoiceFieldState *const kind = field<ChoiceFieldState>(u"combi"_s);
    CheckFieldState *const pinned = field<CheckFieldState>();
};

} // namespace

// Registered so Kind and QList<Step> can be stored in QTest data columns, which hold values as
// QVariant.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(QList<Step>)

class TestUnsavedChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldRemembersWhatItLoaded_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<bool>("modified");

        // Keeps each row to one call; the braced step lists convert to QList<Step>.
        const auto row = [](const char *name, Kind kind, const QVariant &initial,
                            const QList<Step> &steps, bool modified) {
            QTest::newRow(name) << kind << initial << steps << modified;
        };
        using enum Kind;
        using enum Act;
        // Used both as the made value and as a Set value typed back later.
        const QVariant first = u"처음"_s;
        row("text: as made", Text, first, {}, false);
        row("text: typed", Text, first, {{Set, u"처음에"_s}}, true);
        row("text: a trailing space counts", Text, first, {{Set, u"처음 "_s}}, true);
        row("text: typed back", Text, first, {{Set, u"처음에"_s}, {Set, first}}, false);
        // Made empty, typed, then loaded: the loaded value becomes the baseline, so the earlier
        // typing no longer counts.
        row("text: a load is the new baseline", Text, {}, {{Set, u"타자"_s}, {Load, u"값"_s}},
            false);
        // After a load, typing the made value back is a change, since the baseline is now the
        // loaded "값".
        row("text: the made value after a load", Text, first, {{Load, u"값"_s}, {Set, first}},
            true);
        // Clear resets the baseline as well, as when the form is emptied to add a new record.
        row("text: cleared for adding", Text, first, {{Set, u"타자"_s}, {Clear}}, false);
        row("text: an error is no change", Text, {}, {{Error}}, false);
        // Dates are loaded as text and picked as QDate; the next row expects picking the loaded
        // day to count as no change, so the two forms must compare equal.
        row("date: picked", Date, {}, {{Load, u"2025-05-05"_s}, {Set, QDate(2025, 5, 6)}}, true);
        row("date: picked the loaded day", Date, {},
            {{Load, u"2025-05-05"_s}, {Set, QDate(2025, 5, 5)}}, false);
        row("choice: chosen", Choice, u"combi"_s, {{Set, u"wood"_s}}, true);
        row("choice: chosen back", Choice, u"combi"_s, {{Set, u"wood"_s}, {Set, u"combi"_s}},
            false);
        row("choice: loaded a row's code", Choice, u"combi"_s, {{Load, u"roll"_s}}, false);
        row("check: ticked", Check, false, {{Set, true}}, true);
        row("check: ticked and unticked", Check, false, {{Set, true}, {Set, false}}, false);
        row("check: loaded ticked", Check, false, {{Load, true}}, false);
        // Unticking after loading true differs from the loaded baseline, so it is a change even
        // though false was the made value.
        row("check: loaded ticked, then unticked", Check, false, {{Load, true}, {Set, false}},
            true);
    }

    void fieldRemembersWhatItLoaded()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariant, initial);
        QFETCH(QList<Step>, steps);
        QFETCH(bool, modified);
        // A fresh field per row, so no baseline carries over between rows.
        const std::unique_ptr<FieldState> state = made(kind, initial);
        for (const Step &step : steps)
            apply(state.get(), step);
        QCOMPARE(state->isModified(), modified);
    }

    void controllerAnswersForAllItsFields()
    {
        FormController c;
        QVERIFY(!c.hasUnsavedChanges());
        // The check after the first toggle shows one changed field is enough; the second toggle
        // returns pinned to its made value.
        c.pinned->toggle();
        QVERIFY(c.hasUnsavedChanges());
        c.pinned->toggle();
        c.kind->value = u"wood"_s;
        QVERIFY(c.hasUnsavedChanges());
        // Loading the value just set makes it kind's baseline, so the next true comes from name
        // alone.
        c.kind->load(u"wood"_s);
        c.name->text = u"새 이름"_s;
        QVERIFY(c.hasUnsavedChanges());
        c.name->load(u"새 이름"_s);
        QVERIFY(!c.hasUnsavedChanges());
        // Released fields are gone with whatever they held.
        c.name->text = u"다른 이름"_s;
        // Called while name still holds a change, so the false after it comes from the release,
        // not from a reload.
        c.releaseFields();
        QVERIFY(!c.hasUnsavedChanges());
    }
};

QTEST_GUILESS_MAIN(TestUnsavedChanges)
#include "tst_unsaved_changes.moc"
