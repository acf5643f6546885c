#include "core/OrvaDoc.h"
