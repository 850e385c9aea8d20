cmake_minimum_required(VERSION 3.25)
# Run with -P: writes the installable web app into the folder DIR from PAGE (the one-file
# page), which it links to the app's manifest and service worker, with SOURCE's
# manifest.webmanifest and sw.js.in (versioned by the page's hash) and the icons in ICONS.
file(READ "${PAGE}" page)
string(FIND "${page}" "</head>" head)
if(head EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no </head> to put the app's links before")
endif()
set(links [=[<link rel="manifest" href="manifest.webmanifest">
<meta name="theme-color" content="#ffffff">
<script>
// Installed as an app, the page is kept by its service worker and opens with no network.
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("sw.js").catch(function (e) {
    console.warn("gridcollect: no offline copy of the page here: " + e);
  });
}
</script>
]=])
string(SUBSTRING "${page}" 0 ${head} before)
string(SUBSTRING "${page}" ${head} -1 after)
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/index.html" "${before}${links}${after}")
file(SHA256 "${DIR}/index.html" hash)
string(SUBSTRING "${hash}" 0 16 VERSION)
configure_file("${SOURCE}/sw.js.in" "${DIR}/sw.js" @ONLY)
file(COPY "${SOURCE}/manifest.webmanifest" "${ICONS}/gridcollect-192.png"
     "${ICONS}/gridcollect-512.png" DESTINATION "${DIR}")
