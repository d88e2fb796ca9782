# The Debian package of the install tree (scripts/package.sh runs cpack): package "vexa", its
# library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vexa developers")
set(CPACK_PACKAGE_CONTACT "vexa maintainers <vexa@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for a computer magazine's cover disc")
# The long description: plain paragraphs; CPack indents them and marks the empty line.
set(CPACK_PACKAGE_DESCRIPTION
    "vexa_cds reads the catalogue of a computer magazine's cover disc and shows
its programs in a category tree, a program list and a description pane. It
runs a program, its installer, its information file or its screenshot,
copies a program to disk as a directory tree or by unpacking its ZIP archive,
and searches the disc and the index of the magazine's earlier discs.

slajdy is the disc's full-screen slide show; vexa-disc is the tool of the
editors who build and check a disc's catalogue.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The browser starts Windows programs through wine and other files through xdg-open when present;
# Qt's Wayland plugin lets the windows run natively on a Wayland desktop; a disc image given as the
# disc is mounted through udisks2, else through fuseiso9660.
# Qt's own texts in the windows (folder browser, context menus) come from its Polish translations.
# The shelf keeps its discs in SQLite and reads ISO 9660 images through libarchive and UDF images
# through libudfread (shlibdeps finds them too; named here so that the shelf never goes without
# them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, libsqlite3-0, libarchive13, libudfread0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, udisks2, fuseiso9660")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
