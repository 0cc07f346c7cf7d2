#include "fault_operations.h"

#include "screens/partner/partner_screen.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QObject>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The realtime connection of a signed-in program whose lists watch their tables. Its failure is
// silent: no snackbar, the lists as they were, and a retry planned (the client never sits on a
// connection that will not come up). true only if the channel joined.
QList<FaultOperation> realtimeFaultOperations()
{
    return {{
        .name = u"realtime join"_s,
        .prepare = [] { FaultSetup::showScreen<PartnerScreen>(); },
        .run = []() -> QCoro::Task<bool> {
            RealtimeClient &realtime = RealtimeClient::instance();
            realtime.setBackoff({60000});
            bool joined = false;
            bool retryPlanned = false;
            QObject context;
            QObject::connect(&realtime, &RealtimeClient::joined, &context,
                             [&joined] { joined = true; });
            QObject::connect(&realtime, &RealtimeClient::reconnectScheduled, &context,
                             [&retryPlanned] { retryPlanned = true; });
            // Signing in again connects anew, to where the backend is now.
            const QString token = SupabaseClient::instance().sessionToken();
            SupabaseClient::instance().setSessionToken(QString());
            SupabaseClient::instance().setSessionToken(token);
            QElapsedTimer clock;
            clock.start();
            // Bounded, so a connection that never gives up cannot outlive its row.
            while (!joined && !retryPlanned && clock.elapsed() < 20000)
                co_await QCoro::sleepFor(20ms);
            const bool ended = joined || retryPlanned;
            realtime.setBackoff({1000, 2000, 5000, 10000});
            co_return ended && joined;
        },
        .failureSnack = {},
    }};
}
