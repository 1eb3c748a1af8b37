#include "common/Listados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "common/TListadosForm.h"
#include "common/TWaitForm.h"
#include "core/IniFile.h"
#include "core/PlainFile.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "report/Renderer.h"
#include "report/TemplateRunner.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::common {

using tav::report::DatasetDef;
using tav::report::Document;
using tav::report::PageFile;

namespace {

// The names the templates were designed with: the alias of the year's tables and the
// workstation folder of the old installations. Compared exactly, case included.
const QString kAliasDatos = QStringLiteral("TAVAliasDB");
const QString kCarpetaTerminal = QStringLiteral("C:\\TAV32P");

QString EnCarpetaPrograma(const ContextoPrincipal& Principal, const QString& Fichero) {
  return QDir(Principal.PathPrograma).filePath(Fichero);
}

// A runner whose template reads this installation's tables and pictures.
void Redirige(const ContextoPrincipal& Principal, tav::report::TemplateRunner& runner) {
  runner.beforeOpenDataset = [&Principal](DatasetDef& d) { RedirigeBaseDatos(Principal, d); };
  runner.options.mapPath = [&Principal](const QString& f) { return Principal.Raiz.hostPath(f); };
}

}  // namespace

void RedirigeBaseDatos(const ContextoPrincipal& Principal, DatasetDef& Dataset) {
  if (Dataset.database == kAliasDatos)
    Dataset.database = tav::data::kTavDatos;
  else if (Dataset.database == kCarpetaTerminal)
    Dataset.database = tav::data::kTavTerminal;
  else if (!Dataset.database.trimmed().isEmpty() && !Principal.Bases.contains(Dataset.database))
    Dataset.database = Principal.Raiz.hostPath(Dataset.database);
}

Document GeneraInforme(const ContextoPrincipal& Principal, const QString& Ruta) {
  tav::ui::HourglassCursor reloj;
  tav::report::TemplateRunner runner(Principal.Bases);
  Redirige(Principal, runner);
  return runner.run(Ruta);
}

PageFile GeneraInformeEnFichero(const ContextoPrincipal& Principal, const QString& Ruta) {
  tav::report::TemplateRunner runner(Principal.Bases);
  Redirige(Principal, runner);
  std::optional<PageFile> paginas;
  // A failure leaves nothing behind: the page file is temporary and goes with the error.
  EjecutarEnEspera(Principal, [&](TWaitForm& espera) {
    const Avance avance = espera.Progreso();
    const QString texto = QStringLiteral("Preparando %1...").arg(QFileInfo(Ruta).fileName());
    avance(texto, 0, 0);
    runner.options.progress = [&](int hechas, int total) { avance(texto, hechas, total); };
    runner.load(Ruta);
    paginas = runner.layoutToFile();
  });
  return std::move(*paginas);
}

QString RutaQRDesignIni(const ContextoPrincipal& Principal) {
  return tav::report::resolveFileName(
      QDir(Principal.PathTerminal).filePath(QStringLiteral("QRDESIGN.INI")));
}

void PreparaQRDesignIni(const ContextoPrincipal& Principal) {
  // The program folder is shared and may be read-only: the settings are this workstation's, in
  // its own folder. The first time they start as a copy of the program folder's, if it has one.
  const QString ini = RutaQRDesignIni(Principal);
  const QString comun =
      tav::report::resolveFileName(EnCarpetaPrograma(Principal, QStringLiteral("QRDESIGN.INI")));
  // The copy is made as the workstation's own plain file (writable, whatever the program folder's
  // mode): nothing planted at its name is followed.
  if (!QFileInfo::exists(ini)) {
    try {
      if (const auto bytes = tav::core::readPlainFile(comun))
        tav::core::replacePlainFile(ini, *bytes);
    } catch (const tav::core::IoError&) {
      // No copy: the settings start from nothing, as without a common file.
    }
  }
  tav::core::IniFile(ini).writeString(
      QStringLiteral("General"), QStringLiteral("ReportFileExtension"), QStringLiteral(".inf"));
}

void MostrarListados(ContextoPrincipal& Principal, const QString& Ruta, const QString& Titulo) {
  PreparaQRDesignIni(Principal);
  Principal.FicheroInforme = Ruta;
  Principal.TituloInforme = Titulo;
  tav::ui::execAndDelete(new TListadosForm(Principal, nullptr));
}

tav::data::Field* AsegurarCampoCalculado(QObject* /*Form*/, tav::data::TableDataset* DataSet,
                                         const QString& Nombre,
                                         std::optional<tav::dbf::FieldType> FieldClass, int Size) {
  if (!DataSet) return nullptr;
  if (tav::data::Field* existente = DataSet->findField(Nombre)) return existente;
  if (!FieldClass) return nullptr;
  try {
    return DataSet->ensureCalculatedField(Nombre, *FieldClass, Size);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tav::common
