// Never compiled: the boundary cases only configure.
