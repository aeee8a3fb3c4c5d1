# Writes the page (index.html) into the site with the versions of the files it loads: each of
# gorvendal.js, gorvendal.wasm and gorvendal.data is asked for as NAME?v=VERSION, VERSION the
# start of the file's SHA-256. A new build of a file changes its address, an unchanged file keeps
# it: a host may let browsers keep these files for as long as they like (index.html itself must
# be asked for again), and a second visit loads them from the browser's cache.
#
# Run after the link: cmake -DTEMPLATE=index.html -DSITE=folder -P page_versions.cmake
foreach(file js wasm data)
    file(SHA256 ${SITE}/gorvendal.${file} hash)
    string(SUBSTRING ${hash} 0 16 hash)
    string(TOUPPER ${file} name)
    set(GORVENDAL_${name}_VERSION ${hash})
endforeach()
configure_file(${TEMPLATE} ${SITE}/index.html @ONLY)
