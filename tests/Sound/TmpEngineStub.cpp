// Stands in for the engine object's definition until the engine class is merged; removed then.
#include "Core/CoreEngine.h"

CoreEngine* g_Engine = nullptr;
