#pragma once
// Report launching: what the listings window (TListadosForm) and the program's services do with a
// report template.
//
// A listing form fills its scratch tables and runs a report template of the program folder by
// name (Principal.Servicios().LanzarInforme); the listings window that opens prints it, previews
// it or (later) opens it in the report designer. Templates name the year's tables through the
// database "TAVAliasDB" and the scratch tables of the workstation through the folder
// "C:\TAV32P"; both are redirected to the named databases of this installation when the
// template opens its datasets.
#include <QString>
#include <functional>
#include <optional>

#include "dbf/Types.h"
#include "report/Page.h"
#include "report/PageFile.h"
#include "report/Report.h"

class QObject;
namespace tav::data {
class Field;
class TableDataset;
}  // namespace tav::data

namespace tav::common {

class ContextoPrincipal;

// The database name a template's dataset is opened with: exactly "TAVAliasDB" becomes TavDatos
// and exactly "C:\TAV32P" TavTerminal (any other spelling is left alone); a named database of
// the installation stays as it is; anything else is a stored folder path, mapped to its host
// folder.
void RedirigeBaseDatos(const ContextoPrincipal& Principal, tav::report::DatasetDef& Dataset);

// The template of Ruta laid out over its tables, with the redirection above. Throws the
// report's, the data layer's or the engine's error, each with its Spanish message.
tav::report::Document GeneraInforme(const ContextoPrincipal& Principal, const QString& Ruta);
// The same pages, each written to a temporary file as soon as it is laid out, so that a long
// listing reaches the printer or the preview without being held in memory whole. The layout runs
// in the wait window, which shows the report's name and how many of its rows are done; an error
// closes the window and is thrown on, with no pages left behind.
tav::report::PageFile GeneraInformeEnFichero(const ContextoPrincipal& Principal,
                                             const QString& Ruta);

// The report engine's settings file "QRDESIGN.INI" of this workstation: in the workstation
// folder, since the program folder may be read-only.
QString RutaQRDesignIni(const ContextoPrincipal& Principal);
// Writes RutaQRDesignIni, section "General", key "ReportFileExtension", value ".inf"; made first
// as a copy of the program folder's "QRDESIGN.INI" when there is one. A failed write throws the
// core layer's IoError.
void PreparaQRDesignIni(const ContextoPrincipal& Principal);

// PreparaQRDesignIni; FicheroInforme := Ruta, TituloInforme := Titulo; then the listings window,
// modal, owned by the application, freed when it closes. The template file is not checked here:
// printing or previewing a missing one reports it.
void MostrarListados(ContextoPrincipal& Principal, const QString& Ruta, const QString& Titulo);

// The field Nombre of DataSet: the existing one whatever its kind, else a new calculated field
// of FieldClass and Size. Without a FieldClass, or when the field cannot be made, null; it
// never throws. Form is the form the field is made for: fields belong to their dataset here,
// so it only documents the call.
tav::data::Field* AsegurarCampoCalculado(QObject* Form, tav::data::TableDataset* DataSet,
                                         const QString& Nombre,
                                         std::optional<tav::dbf::FieldType> FieldClass, int Size);

}  // namespace tav::common
