/*
 * Runs a designed model over the school's data and hands back laid-out pages. PedirSeleccion fills
 * Seleccion through the dialog of the kind; Preparar and PrepararEnFichero then share ejecutar,
 * differing only in the layout call they pass to it. ejecutar joins the model's own datasets with
 * the pupil or teacher table it opens itself, and calls the layout while everything is open.
 * Warnings gathered during a run are read afterwards through Avisos.
 */
#include "EjecucionInforme.h"

#include <QDate>
#include <optional>

#include "CamposAlumno.h"
#include "FiltroAlumnos.h"
#include "TSelBoletDlg.h"
#include "TSelEtiqDlg.h"
#include "absences/Absences.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "designer/Designer.h"
#include "report/DatasetSource.h"
#include "report/Layout.h"
#include "report/TemplateRunner.h"

namespace tav::designer {

namespace {

const QString kTablaAlum = QStringLiteral("TablaAlum");
const QString kTablaProf = QStringLiteral("TablaProf");

// Reduces the kind to one of the four known ones, so the rest of the class can compare directly:
// 2, 3 and 4 stay as they are, while 1, 0 or 9 give kBoletin.
int TipoEfectivo(int tipo) {
  return tipo == kEtiquetaAlumnos || tipo == kInformeLibre || tipo == kEtiquetaProfesores
             ? tipo
             : int(kBoletin);
}

bool SobreAlumnos(int tipo) { return tipo == kBoletin || tipo == kEtiquetaAlumnos; }

}  // namespace

struct EjecucionInforme::Impl {
  QStringList avisos;
};

EjecucionInforme::EjecucionInforme(common::ContextoPrincipal& principal, int tipo)
    : principal_(principal), tipo_(TipoEfectivo(tipo)), d_(new Impl) {
  // Every call starts from empty absence work tables, whatever the kind: no model shows the
  // totals a listing or an earlier report card left there. Report cards fill them before each run.
  absences::CrearTempFa0(principal_);
  absences::CrearTempFa1(principal_);
  absences::CrearTempFa2(principal_);
}

EjecucionInforme::~EjecucionInforme() = default;

// False means that the user cancelled, and Seleccion then keeps what it had before the dialog.
// Free reports and teacher labels have nothing to ask and go straight on.
bool EjecucionInforme::PedirSeleccion(QWidget* parent) {
  if (tipo_ == kBoletin) {
    bool seguir = false;
    {
      TSelBoletDlg dlg(principal_, parent);
      dlg.PonerSeleccion(Seleccion);
      seguir = dlg.exec() == QDialog::Accepted;
      if (seguir) dlg.TomarSeleccion(Seleccion);
    }
    // Runs after either answer, on the selection just taken or on the earlier one, and once the
    // dialog has been destroyed.
    BuscarUltimaEvaluacion(principal_, Seleccion);
    return seguir;
  }
  if (tipo_ == kEtiquetaAlumnos) {
    TSelEtiqDlg dlg(principal_, parent);
    dlg.PonerSeleccion(Seleccion);
    if (dlg.exec() != QDialog::Accepted) return false;
    dlg.TomarSeleccion(Seleccion);
  }
  return true;
}

// Lays out the whole document in memory and then copies its pages one by one. EjecucionInforme has
// its own version, which gets the page file straight from layoutToFile.
report::PageFile ProveedorInforme::PrepararEnFichero(const report::Report& modelo) {
  const report::Document doc = Preparar(modelo);
  report::PageFile paginas(doc.setup);
  for (const report::Page& pagina : doc.pages) paginas.append(pagina);
  return paginas;
}

report::Document EjecucionInforme::Preparar(const report::Report& modelo) {
  report::Document doc;
  ejecutar(modelo, [&doc](const report::Report& r, const report::DataSources& fuentes,
                          const report::LayoutOptions& opciones) {
    doc = report::layoutReport(r, fuentes, opciones);
  });
  return doc;
}

report::PageFile EjecucionInforme::PrepararEnFichero(const report::Report& modelo) {
  std::optional<report::PageFile> paginas;
  ejecutar(modelo, [&paginas](const report::Report& r, const report::DataSources& fuentes,
                              const report::LayoutOptions& opciones) {
    paginas = report::layoutToFile(r, fuentes, opciones);
  });
  // ejecutar calls the layout once on its only path, so the value is set here; if something
  // throws, this line is not reached.
  return std::move(*paginas);
}

// Works on a copy of the model, since the dataset list and the source are replaced below. maquetar
// is called once, and whatever it returns must not depend on the tables, which close when this
// method ends.
void EjecucionInforme::ejecutar(const report::Report& modelo, const Maquetar& maquetar) {
  d_->avisos.clear();
  report::Report r = modelo;
  const bool alumnos = SobreAlumnos(tipo_);
  const QString principal =
      alumnos ? kTablaAlum : tipo_ == kEtiquetaProfesores ? kTablaProf : QString();

  // The model's own datasets, on the year's databases only; the kind's table is the runner's.
  std::vector<report::DatasetDef> propios;
  for (report::DatasetDef d : r.datasets) {
    // A model may carry its own definition of the main table. It is dropped whatever its case:
    // TABLAALUM goes in a report card, but stays in a teacher label, whose main table is
    // TablaProf.
    if (!principal.isEmpty() && d.name.compare(principal, Qt::CaseInsensitive) == 0) continue;
    RedirigirBaseDatos(d);
    propios.push_back(d);
  }
  r.datasets = propios;
  r.beforeOpenDataset = nullptr;
  // Pupil and teacher models walk the runner's table, whatever source they name; a free report
  // keeps its own.
  if (!principal.isEmpty()) r.source = principal;

  // Report cards: the absence totals of the selection and period, before TEMPFA1 is read.
  if (tipo_ == kBoletin) {
    const auto [desde, hasta] = PeriodoFaltas(principal_, Seleccion, QDate::currentDate());
    absences::GenerarTablasFaltas(principal_, Seleccion.Turno, Seleccion.Nivel, Seleccion.Curso,
                                  Seleccion.Grupo, Seleccion.Expediente, desde, hasta);
  }

  // What the pupil table's handlers use, made before it so that it outlives the table.
  std::unique_ptr<CamposAlumno> calculados;
  std::unique_ptr<ComprobacionBanda> comprobacion;
  RellenoBoletin relleno;
  data::TableDataset tabla(&principal_.Bases);
  tabla.setDatabaseName(data::kTavDatos);
  tabla.setReadOnly(true);
  if (alumnos) {
    tabla.setTableName(QStringLiteral("ALUMNOS"));
    tabla.setTagName(QStringLiteral("TNCGAAN"));
    for (const CampoCalculado& c : CamposCalculadosAlumno())
      tabla.ensureCalculatedField(c.Nombre, dbf::FieldType::Character, c.Tamano);
    calculados = std::make_unique<CamposAlumno>(principal_, Seleccion, tipo_ == kBoletin);
    comprobacion = std::make_unique<ComprobacionBanda>(principal_, Seleccion);
    const SeleccionInforme& s = Seleccion;
    // Pupils outside the selection are filtered in the table itself, so the layout does not meet
    // their rows. A field the table lacks reads as a null value.
    tabla.setFilterCallback([&s](data::TableDataset& ds) {
      return TablaAlumFilterRecord(s, [&ds](const QString& n) {
        const data::Field* f = ds.findField(n);
        return f ? f->value() : QVariant();
      });
    });
    tabla.onCalcFields = [&s, &calculados](data::TableDataset& ds) {
      const CampoAlumno campo = [&ds](const QString& n) {
        const data::Field* f = ds.findField(n);
        // Calculated fields read as null here, so working out one value can't depend on another
        // that is still being filled in.
        return f && f->kind() == data::Field::Kind::Data ? f->value() : QVariant();
      };
      if (!CoincideGrupoYExpediente(s, campo)) return;
      const QHash<QString, QString> valores = calculados->Valores(campo);
      // Only fields declared as calculated are written; a value whose name matches a real column
      // of the table leaves that column alone.
      for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (data::Field* f = ds.findField(it.key());
            f && f->kind() == data::Field::Kind::Calculated)
          f->setValue(it.value());
    };
    // Without an evaluation in the selection, or with no CrearRellenoBoletin set, relleno stays
    // empty; that is why its functions are tested before each call.
    if (tipo_ == kBoletin && Seleccion.HayEvaluacion() && CrearRellenoBoletin)
      relleno = CrearRellenoBoletin(Seleccion);
    if (r.detail) {
      auto previo = r.detail->beforePrint;
      ComprobacionBanda& banda = *comprobacion;
      // The model's own handler goes first, and a band it has already refused is neither checked
      // nor filled in. The references captured here are valid only during this call of ejecutar.
      r.detail->beforePrint = [previo, &banda, &relleno](report::BandEvent& ev) {
        if (previo) previo(ev);
        if (!ev.print || !ev.source) return;
        report::DataSource* fila = ev.source;
        const CampoAlumno campo = [fila](const QString& n) { return fila->value(n); };
        if (!banda.BandaBeforePrint(campo)) {
          ev.print = false;
          return;
        }
        if (relleno.Rellenar) relleno.Rellenar(ev.band.elements, campo);
      };
    }
  } else if (tipo_ == kEtiquetaProfesores) {
    tabla.setTableName(QStringLiteral("PROFESOR"));
    tabla.setTagName(QStringLiteral("NOMBRE"));
  }
  // For a free report the table is left closed and is not added to the sources.
  if (!principal.isEmpty()) tabla.open();

  report::TemplateRunner runner(principal_.Bases);
  runner.allowedDatabases = BasesDelCurso();
  runner.setReport(r);
  runner.open();
  std::vector<std::unique_ptr<report::DatasetSource>> fuentes;
  report::DataSources mapa;
  for (const report::DatasetDef& d : r.datasets)
    if (data::TableDataset* ds = runner.dataset(d.name)) {
      // The map holds plain pointers owned by this vector. Growing the vector moves the owners but
      // not the sources, so the pointers already in the map stay good.
      fuentes.push_back(std::make_unique<report::DatasetSource>(*ds));
      mapa.insert(d.name, fuentes.back().get());
    }
  if (!principal.isEmpty()) {
    fuentes.push_back(std::make_unique<report::DatasetSource>(tabla));
    mapa.insert(principal, fuentes.back().get());
  }
  report::LayoutOptions opciones;
  opciones.mapPath = [this](const QString& f) { return principal_.Raiz.hostPath(f); };
  // The filter, the calculated fields and the band handler work during this call, so the warnings
  // below can only be collected after it.
  maquetar(r, mapa, opciones);

  if (relleno.Avisos) d_->avisos << relleno.Avisos();
  // There is no check object for teacher labels or free reports. For pupils, three left out by
  // group give one warning with the number 3, not three warnings.
  if (comprobacion && comprobacion->OmitidosPorGrupo() > 0)
    d_->avisos << QStringLiteral(
                      "No se han impreso %1 alumnos de grupos a los que el usuario no tiene "
                      "acceso.")
                      .arg(comprobacion->OmitidosPorGrupo());
  d_->avisos.removeDuplicates();
}

// The warnings of the latest run only, as ejecutar clears them when it starts.
QStringList EjecucionInforme::Avisos() const { return d_->avisos; }

// The field names a model of this kind can use: the table's columns in their order, then the
// calculated ones not already there, compared without regard to case. A free report has no fixed
// table, so its list is empty.
QStringList EjecucionInforme::Campos() const {
  if (!SobreAlumnos(tipo_) && tipo_ != kEtiquetaProfesores) return {};
  auto tabla = data::openTable(
      principal_.Bases, data::kTavDatos,
      SobreAlumnos(tipo_) ? QStringLiteral("ALUMNOS") : QStringLiteral("PROFESOR"));
  QStringList campos;
  for (int i = 0; i < tabla->fieldCount(); ++i) campos << tabla->field(i)->name();
  if (SobreAlumnos(tipo_))
    for (const CampoCalculado& c : CamposCalculadosAlumno())
      if (!campos.contains(c.Nombre, Qt::CaseInsensitive)) campos << c.Nombre;
  return campos;
}

}  // namespace tav::designer
