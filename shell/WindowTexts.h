#pragma once

// The texts several windows share, in one place: the name of each window as the others show
// it, the captions of the buttons every tool window has, and the version. Every window caption
// and message title starts with TitlePrefix (toolbox/MySystem.h).

#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <array>

// clang-format off
inline const TLanguageText MainProgramTexts = {
    QStringLiteral("Main program"), QStringLiteral("Hauptprogramm"),
    QStringLiteral("Programa principal")};
inline const TLanguageText CloseTexts = {
    QStringLiteral("Close"), QStringLiteral("Schließen"), QStringLiteral("Cerrar")};
// The data-group windows where one name serves all three.
inline const TLanguageText ManySamplesTexts = {
    QStringLiteral("Select many samples"), QStringLiteral("Viele Proben auswählen"),
    QStringLiteral("Seleccionar varias muestras")};
inline const TLanguageText VersionTexts = {
    QStringLiteral("Version: 14-Aug-2014"), QStringLiteral("Version: 14-Aug-2014"),
    QStringLiteral("Versión: 14-Aug-2014")};

// By window number: the names the data manager names its calling window by, and the captions of
// the tests' stand-in windows. The main window's buttons take them where their captions are the
// same.
inline const std::array<TLanguageText, SubWindowCount> WindowNameTexts = {{
    {QStringLiteral("Plot and Mask"), QStringLiteral("Grafik und Maske"),
     QStringLiteral("Trazar y máscara")},
    {QStringLiteral("Plot and Merge"), QStringLiteral("Grafik und Verbinden"),
     QStringLiteral("Trazar y unir")},
    {QStringLiteral("Data reduction"), QStringLiteral("Datenreduktion"),
     QStringLiteral("Reducir datos")},
    {QStringLiteral("Transmission"), QStringLiteral("Transmission"),
     QStringLiteral("Transmisión")},
    {QStringLiteral("Merge"), QStringLiteral("Verbinden"), QStringLiteral("Unión")},
    {QStringLiteral("Polarization analysis"), QStringLiteral("Polarisationsanalyse"),
     QStringLiteral("~Polarization analysis")},
    {QStringLiteral("Radial averaging"), QStringLiteral("Radiale Mittlung"),
     QStringLiteral("Promedio radial")},
    {QStringLiteral("List"), QStringLiteral("Listen"), QStringLiteral("Lista")},
    {QStringLiteral("Modify"), QStringLiteral("Ändern"), QStringLiteral("Modificar")},
    {QStringLiteral("Listmode load"), QStringLiteral("Listmode laden"),
     QStringLiteral("~Listmode load")},
    {QStringLiteral("Import"), QStringLiteral("Import"), QStringLiteral("Importar")},
    {QStringLiteral("Export"), QStringLiteral("Export"), QStringLiteral("Exportar")},
    {QStringLiteral("Calibration"), QStringLiteral("Eichung"), QStringLiteral("Calibración")},
    {QStringLiteral("Test"), QStringLiteral("Test"), QStringLiteral("~Test")},
    {QStringLiteral("Select many samples for isotropic Plot and Merge"),
     QStringLiteral("Viele Proben auswählen für isotrope Grafik und Verbinden"),
     QStringLiteral("Seleccionar varias muestras para isotrópicos trazar y unir")},
    {QStringLiteral("Select many samples for data reduction"),
     QStringLiteral("Viele Proben auswählen für Datenreduktion"),
     QStringLiteral("Seleccionar varias muestras para la reducción de datos")},
    {QStringLiteral("Select many samples for transmission"),
     QStringLiteral("Viele Proben auswählen für Transmission"),
     QStringLiteral("Seleccionar varias muestras para transmisión")},
    {QStringLiteral("Data manager"), QStringLiteral("Datenmanager"),
     QStringLiteral("Gestor de datos")},
}};
// clang-format on

inline const TLanguageText& WindowName(TSubWindow window) {
    return WindowNameTexts[static_cast<std::size_t>(window)];
}
