#pragma once

// The one implementation of a service interface that a process uses: the program registers it
// at start-up, a test registers a fake and resets afterwards. The registry does not own the
// service; whoever registers it keeps it alive until it is unregistered.
template<class Interface> class ServiceRegistry
{
public:
    ServiceRegistry() = delete;

    // The registered service, or null.
    static Interface *registered() { return slot(); }
    // Null unregisters.
    static void registerService(Interface *service) { slot() = service; }
    static void reset() { slot() = nullptr; }

private:
    static Interface *&slot()
    {
        static Interface *service = nullptr;
        return service;
    }
};

// Registers a service for one scope and puts back what was registered before.
template<class Interface> class ScopedServiceRegistration
{
public:
    explicit ScopedServiceRegistration(Interface *service)
        : m_previous(ServiceRegistry<Interface>::registered())
    {
        ServiceRegistry<Interface>::registerService(service);
    }
    ~ScopedServiceRegistration() { ServiceRegistry<Interface>::registerService(m_previous); }
    ScopedServiceRegistration(const ScopedServiceRegistration &) = delete;
    ScopedServiceRegistration &operator=(const ScopedServiceRegistration &) = delete;

private:
    Interface *m_previous;
};
