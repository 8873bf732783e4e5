#pragma once

// The texts several windows share, in one place: the name of each window as the others show
// it, the captions of the buttons every tool window has, and the version. Every window caption
// and message title starts with TitlePrefix (toolbox/MySystem.h).

#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <array>

struct TWindowTexts {
    TLanguageText MainProgram;
    TLanguageText Close;
    TLanguageText ManySamples; // the data-group windows where one name serves all three
    TLanguageText Version;
    // By window number: the names the data manager names its calling window by, and the
    // captions of the tests' stand-in windows. The main window's buttons take them where their
    // captions are the same.
    std::array<TLanguageText, SubWindowCount> WindowName;
};

inline const TWindowTexts WindowTexts = {
    .MainProgram = {QStringLiteral("Main program"), QStringLiteral("Hauptprogramm"),
                    QStringLiteral("Programa principal")},
    .Close = {QStringLiteral("Close"), QStringLiteral("Schließen"), QStringLiteral("Cerrar")},
    .ManySamples = {QStringLiteral("Select many samples"), QStringLiteral("Viele Proben auswählen"),
                    QStringLiteral("Seleccionar varias muestras")},
    .Version = {QStringLiteral("Version: 14-Aug-2014"), QStringLiteral("Version: 14-Aug-2014"),
                QStringLiteral("Versión: 14-Aug-2014")},
    .WindowName = {{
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
    }},
};

inline const TLanguageText& WindowName(TSubWindow window) {
    return WindowTexts.WindowName[static_cast<std::size_t>(window)];
}
