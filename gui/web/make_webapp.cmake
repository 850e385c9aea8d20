cmake_minimum_required(VERSION 3.25)
# Run with -P: writes the installable web app into the folder DIR from PAGE (the one-file
# page), which it links to the app's manifest and service worker: SOURCE's
# manifest.webmanifest, register_sw.js, and sw.js.in after page_check.js, named after RELEASE
# and the page's hash; and the icons in ICONS.
file(READ "${PAGE}" page)
string(FIND "${page}" "</head>" head)
if(head EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no </head> to put the app's links before")
endif()
file(READ "${SOURCE}/register_sw.js" register)
string(CONCAT links "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n"
       "<meta name=\"theme-color\" content=\"#ffffff\">\n<script>\n${register}</script>\n")
string(SUBSTRING "${page}" 0 ${head} before)
string(SUBSTRING "${page}" ${head} -1 after)
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/index.html" "${before}${links}${after}")
file(SHA256 "${DIR}/index.html" hash)
string(SUBSTRING "${hash}" 0 16 BUILD)
file(READ "${SOURCE}/page_check.js" check)
file(READ "${SOURCE}/sw.js.in" worker)
string(CONFIGURE "${check}${worker}" worker @ONLY)
file(WRITE "${DIR}/sw.js" "${worker}")
file(COPY "${SOURCE}/manifest.webmanifest" "${ICONS}/gridcollect-192.png"
     "${ICONS}/gridcollect-512.png" DESTINATION "${DIR}")
