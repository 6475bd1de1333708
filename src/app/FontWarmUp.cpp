#include "app/FontWarmUp.h"

#include <system_error>

#ifdef KORVA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp() {
#ifdef KORVA_FONTCONFIG
    try {
        // The toolkit's font database takes the configuration read here (fontconfig keeps one).
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads the configuration itself, as it would anyway.
    }
#endif
}

void FontWarmUp::join() {
    if (m_thread.joinable()) m_thread.join();
}
