#include "vehicles/VehicleController.h"
