# Install rules and the packages made from them with CPack:
#   cpack -G DEB   (in the Linux build)  vesk-cli_, vesk-monitor_ and indi-vesk_<version>_<arch>.deb
#   cpack -G ZIP   (in the Windows build) vesk-cli.exe and its README
#
# Linux: the programs in bin/, the monitor's desktop entry and icon, the systemd unit of
# vesk-cli serve with the path the programs are installed to, the fleet's alert rules and
# dashboard, the READMEs and the fleet's guide as documentation.

# Installing (and cpack) takes the programs as built, without building the whole tree with its
# tests first: build the programs, then install.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

if(WIN32)
  install(TARGETS vesk-cli RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/cli/README.md DESTINATION . RENAME README-vesk-cli.md)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "vesk-cli-${PROJECT_VERSION}-windows-x86_64")
else()
  # Three packages, so a headless station takes no Qt: vesk-cli (vesk-cli serve, the systemd
  # unit, the simulated board), vesk-monitor (the window) and indi-vesk (the INDI driver,
  # installed in indi/), both of the latter on vesk-cli of the same version. What names no
  # component goes with vesk-cli.
  set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME cli)
  install(TARGETS vesk-cli vesk-board-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT cli)
  if(TARGET vesk-monitor)
    install(TARGETS vesk-monitor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT monitor)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/vesk-monitor.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT monitor)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/vesk-monitor.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT monitor)
  endif()
  # The unit names the installed vesk-cli: the prefix is only known when installing (cpack
  # installs under its own), so the unit is written then.
  set(unit ${CMAKE_BINARY_DIR}/packaging/vesk-serve.service)
  install(CODE "
    set(VESK_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/packaging/vesk-serve.service.in\" \"${unit}\" @ONLY)
  " COMPONENT cli)
  install(FILES ${unit} DESTINATION lib/systemd/system COMPONENT cli)
  # A fleet's Prometheus alert rules and Grafana dashboard, for its operator to point at:
  # with vesk-cli, which every station has and which takes no Qt.
  set(share ${CMAKE_INSTALL_DATADIR}/vesk-monitor)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/prometheus/vesk-rules.yml
          DESTINATION ${share}/prometheus COMPONENT cli)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/grafana/vesk-fleet.json DESTINATION ${share}/grafana
          COMPONENT cli)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/FLEET.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vesk-cli
          COMPONENT cli)

  # Each package's documentation folder: its copyright and its changelog, as Debian asks,
  # and the READMEs with the package they describe.
  set(packages cli vesk-cli monitor vesk-monitor indi indi-vesk)
  while(packages)
    list(POP_FRONT packages component package)
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/${package})
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${doc}
            COMPONENT ${component})
    set(changelog ${CMAKE_BINARY_DIR}/packaging/${package}/changelog.gz)
    install(CODE "
      file(READ \"${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in\" text)
      string(REPLACE \"@PACKAGE@\" \"${package}\" text \"\${text}\")
      string(REPLACE \"@VERSION@\" \"${PROJECT_VERSION}\" text \"\${text}\")
      file(WRITE \"${CMAKE_BINARY_DIR}/packaging/${package}/changelog\" \"\${text}\")
      execute_process(COMMAND gzip -9nf \"${CMAKE_BINARY_DIR}/packaging/${package}/changelog\")
    " COMPONENT ${component})
    install(FILES ${changelog} DESTINATION ${doc} COMPONENT ${component})
  endwhile()
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vesk-monitor
          COMPONENT monitor)
  foreach(folder cli integrations packaging)
    install(FILES ${CMAKE_SOURCE_DIR}/${folder}/README.md
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vesk-cli RENAME README-${folder}.md
            COMPONENT cli)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/indi/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/indi-vesk
          COMPONENT indi)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL cli)
  if(TARGET vesk-monitor)
    list(APPEND CPACK_COMPONENTS_ALL monitor)
  endif()
  if(TARGET indi_vesk_weather)
    list(APPEND CPACK_COMPONENTS_ALL indi)
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX ${VESK_PACKAGE_PREFIX})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  # The libraries' packages, from what each package's programs link (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_CLI_PACKAGE_NAME vesk-cli)
  set(CPACK_DEBIAN_MONITOR_PACKAGE_NAME vesk-monitor)
  set(CPACK_DEBIAN_INDI_PACKAGE_NAME indi-vesk)
  # Each package's long description; the synopsis is the summary below, shared.
  string(JOIN "\n" CPACK_COMPONENT_CLI_DESCRIPTION
    "vesk-cli identifies and polls the environmental control board of an all-sky"
    "camera, changes its settings and exports its history; vesk-cli serve is the"
    "station without a window (a systemd service), with the web page, Alpaca and"
    "MQTT. vesk-board-sim is a simulated board to try it all without hardware.")
  string(JOIN "\n" CPACK_COMPONENT_MONITOR_DESCRIPTION
    "Polls and shows the readings of the environmental control board of an all-sky"
    "camera, keeps a history, plots charts, exports CSV, changes the board's"
    "settings and posts chart images by FTP.")
  string(JOIN "\n" CPACK_COMPONENT_INDI_DESCRIPTION
    "indi_vesk_weather reports the readings and the safety of the environmental"
    "control board of an all-sky camera to INDI clients such as Ekos.")
  # Qt loads the platform plugins that show the window without linking them.
  set(CPACK_DEBIAN_MONITOR_PACKAGE_DEPENDS "vesk-cli (= ${PROJECT_VERSION}), qt6-qpa-plugins")
  set(CPACK_DEBIAN_INDI_PACKAGE_DEPENDS "vesk-cli (= ${PROJECT_VERSION})")
  # The captions of the chart images are drawn in Arial's metric twin.
  set(CPACK_DEBIAN_MONITOR_PACKAGE_RECOMMENDS "fonts-liberation2")
  set(CPACK_DEBIAN_INDI_PACKAGE_RECOMMENDS "indi-bin")
endif()

set(CPACK_PACKAGE_NAME vesk-monitor)
set(CPACK_PACKAGE_VENDOR "Vesk Monitor developers")
set(CPACK_PACKAGE_CONTACT "Vesk Monitor developers <vesk-monitor@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "environmental control board of an all-sky camera: monitor and station")
set(CPACK_PACKAGE_DESCRIPTION
    "Talks to the board over a serial port (a USB adapter or a built-in UART): polls and \
shows its readings, keeps a history, plots charts, exports CSV, changes the board's settings \
and posts chart images by FTP. vesk-cli is the same core on the command line, with \
vesk-cli serve, the station without a window, as a systemd service; vesk-board-sim is a \
simulated board to try it all without hardware.")
set(CPACK_STRIP_FILES ON)
include(CPack)
