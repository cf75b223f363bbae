#include "common/product.h"
