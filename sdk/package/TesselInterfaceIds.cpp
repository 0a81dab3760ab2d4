// The interface ids of Tessel.h, compiled into the host that links Tessel::Tessel.
#include "Tessel_i.c"
