#pragma once

// Registers one factory per controller; builds nothing.
class InitialBinding
{
public:
    static void dependencies();
};
