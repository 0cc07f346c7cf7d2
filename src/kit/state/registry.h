#pragma once

#include "kit/state/controller.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>

// Controllers by type, built lazily from registered factories. The first lookup builds the
// instance, runs onInit and records the owner: the page or dialog the navigator has on top at
// that moment (none for the routes opened by name at start). When the owner is destroyed the
// instance gets onClose and is deleted; the factory stays, so the next lookup builds anew.
class Registry : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<Controller *()>;
    using OwnerProvider = std::function<QObject *()>;

    static Registry &instance();

    template<typename T>
    void lazyPut(std::function<T *()> factory = [] { return new T; })
    {
        static_assert(std::is_base_of_v<Controller, T>);
        putFactory(&T::staticMetaObject, [factory] { return static_cast<Controller *>(factory()); });
    }

    // Throws RegistryError when T has no factory.
    template<typename T>
    T *find()
    {
        return static_cast<T *>(findInstance(&T::staticMetaObject));
    }

    template<typename T>
    bool isRegistered() const
    {
        return m_entries.contains(&T::staticMetaObject);
    }

    template<typename T>
    bool isAlive() const
    {
        return aliveInstance(&T::staticMetaObject) != nullptr;
    }

    // Discards the live instance (onClose, delete); the factory stays registered.
    template<typename T>
    void remove()
    {
        dispose(&T::staticMetaObject);
    }

    template<typename T>
    QObject *ownerOf() const
    {
        return ownerOf(&T::staticMetaObject);
    }

    // The navigator installs this; without it every controller is ownerless.
    void setOwnerProvider(OwnerProvider provider);

    // Disposes every live instance and forgets every factory (tests and shutdown).
    void reset();

    void putFactory(const QMetaObject *type, Factory factory);
    Controller *findInstance(const QMetaObject *type);
    Controller *aliveInstance(const QMetaObject *type) const;
    QObject *ownerOf(const QMetaObject *type) const;
    void dispose(const QMetaObject *type);
    // Discards every instance this page or dialog owns (the navigator closed it).
    void disposeOwnedBy(const QObject *owner);

private:
    struct Entry
    {
        Factory factory;
        QPointer<Controller> instance;
        QPointer<QObject> owner;
        QMetaObject::Connection ownerWatch;
        bool building = false;
    };

    explicit Registry(QObject *parent = nullptr);
    // Controllers still registered at exit (those owned by no route) go with it.
    ~Registry() override;

    QHash<const QMetaObject *, Entry> m_entries;
    OwnerProvider m_ownerProvider;
};
