#pragma once

#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

// Which remote the stand-in plays while the operation runs; the other one answers soundly.
// OutsideService: the business-registration lookup and the postcode service's script.
enum class FaultTarget { Backend, OutsideService };

// One remote operation of a feature as the fault table drives it.
struct FaultOperation
{
    QString name;
    // Puts up the screen and the form as a user leaves them just before pressing the button.
    // Runs while the backend is unreachable, so the screens' first reads fail fast.
    std::function<void()> prepare;
    // What the button runs, and its result.
    std::function<QCoro::Task<bool>()> run;
    // The {title, message} the feature shows for the failure; empty: it shows none.
    QStringList failureSnack;
    FaultTarget target = FaultTarget::Backend;
    // How many of the backend client's time limits the operation may take: a save that takes
    // back its upload waits twice; pictures and downloads have twice the limit of an answer.
    int limits = 1;
    // The operation's own time limit where it is not the backend client's.
    std::optional<std::chrono::milliseconds> ownLimit = {};
    // A download: the answer's bytes are the file, so JSON faults do not apply.
    bool bytesHaveNoShape = false;
    // False for what must work without the backend (logout): it succeeds and sends nothing.
    bool needsBackend = true;
};

// Every remote operation of a feature, one function per feature. A new operation joins the
// table as a row in its feature's function; a new feature adds its function to
// allFaultOperations().
QList<FaultOperation> signInFaultOperations();
QList<FaultOperation> partnerFaultOperations();
QList<FaultOperation> restockFaultOperations();
QList<FaultOperation> productFaultOperations();
QList<FaultOperation> boardFaultOperations();
QList<FaultOperation> companyFaultOperations();
QList<FaultOperation> realtimeFaultOperations();
QList<FaultOperation> allFaultOperations();

// A feature whose list tab reads one list and whose form adds, changes and deletes one record.
struct FormFeatureFaults
{
    QString name; // row names start with it: "restock list", "restock insert", ...
    QString feature; // the snackbar title
    std::function<void()> showList;
    std::function<void(bool editing)> openForm;
    std::function<QCoro::Task<bool>()> fetch;
    std::function<QCoro::Task<bool>()> insert;
    std::function<QCoro::Task<bool>()> update;
    std::function<QCoro::Task<bool>()> remove;
};

// Its four rows, each with the pattern's failure text of its kind.
QList<FaultOperation> formFeatureOperations(const FormFeatureFaults &f);

namespace FaultSetup {

// The screen alone on the page stack; the controllers it looks up belong to it.
template<typename Screen>
void showScreen()
{
    Navigator::instance().replaceAll([] { return static_cast<QWidget *>(new Screen); });
}

template<typename T>
T *controller()
{
    return Registry::instance().find<T>();
}

// Opens a named route above the current page.
void openRoute(QStringView route);
// A record as the backend stores it: the given columns plus id and updated_at.
QVariantMap storedRow(QVariantMap columns);

} // namespace FaultSetup
