#include "engine/core/Log.h"

int main() {
    engine::Log::Info("Metrodrive headless runtime");
    return 0;
}
