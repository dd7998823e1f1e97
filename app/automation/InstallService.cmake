# Run by "cmake --install": writes the bus service file for the program as installed
# under the install prefix of that run. TV_BINDIR, TV_DATADIR and TV_SERVICE_TEMPLATE
# are set by the install step before it.
set(program "${CMAKE_INSTALL_PREFIX}/${TV_BINDIR}/trivanta")
# The path goes into the file in double quotes; a character the bus daemon would read
# as an escape or an expansion there has no place in an install prefix.
if(program MATCHES "[\\\"$`\n]")
  message(FATAL_ERROR "The install prefix ${CMAKE_INSTALL_PREFIX} needs quoting in a bus service file")
endif()
configure_file("${TV_SERVICE_TEMPLATE}"
               "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TV_DATADIR}/dbus-1/services/com.zelvorn.Trivanta14.service"
               @ONLY NEWLINE_STYLE UNIX)
message(STATUS "Installing: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TV_DATADIR}/dbus-1/services/com.zelvorn.Trivanta14.service")
