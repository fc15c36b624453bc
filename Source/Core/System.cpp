/*
 * Anchors System's virtual table here through its one out-of-line virtual function.
 */
#include "Core/System.h"

System::~System() = default;
