/*
 * Reads the administrator record from the local store. A box that is not open, an absent or null
 * value, or a StoreError all give nothing instead of an exception.
 */
#include "kit/admin_record.h"

#include "store/local_store.h"
#include "store/store_error.h"

using namespace Qt::StringLiterals;

std::optional<QVariantMap> readAdminRecord()
{
    try {
        Box *box = LocalStore::instance().box(u"secure"_s);
        if (!box)
            return std::nullopt;
        const QVariant admin = box->get(u"admin"_s);
        if (!admin.isValid() || admin.isNull())
            return std::nullopt;
        // A stored value that is not a map converts to an empty map, not to nothing.
        return admin.toMap();
    } catch (const StoreError &) {
        return std::nullopt;
    }
}
