/*
 * Keeps one controller per meta-object, together with its factory, its owner and a connection that
 * disposes it when that owner is destroyed. findInstance builds the controller on the first lookup
 * and uses the building flag to refuse a lookup from inside the factory. It takes the owner from
 * the provider before the factory runs. dispose tears the instance down but keeps the factory, and
 * reset disposes every instance before it forgets the factories.
 */
#include "kit/state/registry.h"

#include "kit/state/registry_error.h"

#include <string>

Registry::Registry(QObject *parent) : QObject(parent) {}

Registry::~Registry()
{
    reset();
}

Registry &Registry::instance()
{
    // A function-local static is built on first use and destroyed at exit, and its destructor's
    // reset disposes whatever is still alive.
    static Registry registry;
    return registry;
}

void Registry::setOwnerProvider(OwnerProvider provider)
{
    m_ownerProvider = std::move(provider);
}

void Registry::putFactory(const QMetaObject *type, Factory factory)
{
    Entry &entry = m_entries[type];
    entry.factory = std::move(factory);
}

Controller *Registry::aliveInstance(const QMetaObject *type) const
{
    const auto it = m_entries.constFind(type);
    return it == m_entries.cend() ? nullptr : it->instance.data();
}

QObject *Registry::ownerOf(const QMetaObject *type) const
{
    const auto it = m_entries.constFind(type);
    return it == m_entries.cend() ? nullptr : it->owner.data();
}

Controller *Registry::findInstance(const QMetaObject *type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end() || !it->factory)
        throw RegistryError(std::string("no factory registered for ") + type->className());
    if (it->instance)
        return it->instance;
    if (it->building)
        throw RegistryError(std::string("controller looked up while it is built: ")
                            + type->className());

    QObject *owner = m_ownerProvider ? m_ownerProvider() : nullptr;
    // The flag is set before the factory runs, so a lookup of this same type from inside the
    // factory throws instead of recursing.
    it->building = true;
    Controller *controller = nullptr;
    try {
        controller = it->factory();
    } catch (...) {
        // The entry is looked up again rather than through it, because the factory may have
        // inserted entries. Clearing the flag lets a later lookup retry.
        m_entries[type].building = false;
        throw;
    }
    // The factory may have registered further types: look the entry up again.
    Entry &entry = m_entries[type];
    entry.building = false;
    entry.instance = controller;
    entry.owner = owner;
    if (owner) {
        entry.ownerWatch = connect(owner, &QObject::destroyed, this,
                                   [this, type] { dispose(type); });
    }
    controller->onInit();
    return controller;
}

void Registry::dispose(const QMetaObject *type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    QObject::disconnect(it->ownerWatch);
    it->owner = nullptr;
    Controller *controller = it->instance.data();
    // The slot is cleared before onClose and delete, so any lookup made meanwhile builds a fresh
    // instance instead of returning the dying one.
    it->instance = nullptr;
    if (!controller)
        return;
    controller->releaseFields();
    controller->onClose();
    delete controller;
}

void Registry::disposeOwnedBy(const QObject *owner)
{
    if (!owner)
        return;
    QList<const QMetaObject *> owned;
    // Types are collected first because dispose runs onClose and destructors, which may change
    // m_entries while it is iterated.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->instance && it->owner == owner)
            owned.append(it.key());
    }
    for (const QMetaObject *type : owned)
        dispose(type);
}

void Registry::reset()
{
    const auto types = m_entries.keys();
    for (const QMetaObject *type : types)
        dispose(type);
    m_entries.clear();
}
