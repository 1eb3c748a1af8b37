#include "pupils/matricula/CambioExpediente.h"

#include <QDir>
#include <QRegularExpression>
#include <memory>
#include <set>
#include <vector>

#include "common/AnosEscolares.h"
#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "common/RegeneraIndice.h"
#include "common/RegistroFormularios.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "data/Databases.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "pupils/ficha/AltaBajaAlumno.h"

namespace tav::pupils {

using common::ContextoPrincipal;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

const QString kTrabajoCambiaExpediente = QStringLiteral("CambiaExpediente");

core::UserError rechazo(const QString& texto) { return core::UserError(texto); }

// The data folders of the centre's years, the other years oldest first and the current one last.
QStringList carpetasDelCentro(const ContextoPrincipal& p) {
  QStringList carpetas;
  const QString actual = QDir::cleanPath(p.PathDatos);
  for (const common::AnoEscolar& a : common::AnosDelCentro(p))
    if (a.Ano != p.Ano && QDir::cleanPath(a.Carpeta) != actual) carpetas << a.Carpeta;
  carpetas << p.PathDatos;
  return carpetas;
}

// Opens a table in mode Modo. An index left stale by a change killed inside an index write is
// rebuilt from the table's rows first: what start-up finishes must not stop there.
// `base`, when given: the folder below which no name on the way to the table is followed.
std::unique_ptr<Table> abreReparando(const QString& ruta, const QString& Nombre,
                                     common::FolderKind Carpeta, OpenMode Modo,
                                     const QString& base = {},
                                     const core::InstallRoot* nombres = nullptr) {
  try {
    return Table::open(ruta, {.mode = Modo, .base = base, .names = nombres});
  } catch (const dbf::DbfError& e) {
    if (e.kind() != dbf::ErrorKind::StaleIndex) throw;
    static const QVector<common::TableSchema> esquemas = common::loadTableSchemas();
    const common::TableSchema* esquema = common::findTable(esquemas, Nombre, Carpeta);
    if (!esquema) throw;
    common::RegeneraIndice(ruta, esquema->def.tags);
  }
  return Table::open(ruta, {.mode = Modo, .base = base, .names = nombres});
}

std::unique_ptr<Table> abreExclusiva(const QString& ruta, const TablaDeAlumno& d,
                                     const QString& base, const core::InstallRoot& nombres) {
  return abreReparando(ruta, QLatin1String(d.Nombre),
                       d.Carpeta == CarpetaTablaAlumno::Fotos ? common::FolderKind::Photos
                                                              : common::FolderKind::Data,
                       OpenMode::Exclusive, base, &nombres);
}

struct TablaAbierta {
  const TablaDeAlumno* def;
  std::unique_ptr<Table> tabla;
};

// Every table of one year that carries the number, open exclusively.
struct AnoAbierto {
  QString carpeta;
  std::vector<TablaAbierta> tablas;
};

// Opens every table of every year exclusively, or throws the refusal of the first one that
// cannot be opened (those opened so far are closed again).
std::vector<AnoAbierto> abreTodo(const ContextoPrincipal& p, const QStringList& carpetas) {
  std::vector<AnoAbierto> anos;
  for (const QString& carpeta : carpetas) {
    const bool esActual = carpeta == p.PathDatos;
    AnoAbierto ano{carpeta, {}};
    for (const TablaDeAlumno& d : TablasDeAlumno()) {
      const QString enCarpeta = esActual && d.Carpeta == CarpetaTablaAlumno::Fotos
                                    ? p.CarpetaFotos()
                                    : CarpetaDeTabla(d, carpeta);
      // Another year's photographs likewise: never through what is planted at their name, and
      // their tables opened name by name from the year's folder, as the current year's are.
      QString base;
      if (d.Carpeta == CarpetaTablaAlumno::Fotos) {
        base = esActual ? p.Bases.locate(data::kTavFotos, QLatin1String(d.Nombre)).base
                        : core::resolveNoCase(carpeta);
        if (!esActual) (void)p.HayCarpeta(enCarpeta, base);
      }
      const QString ruta = QDir(enCarpeta).filePath(QLatin1String(d.Nombre));
      if (!d.Siempre && !Table::exists(ruta)) continue;  // nobody's rows there
      try {
        ano.tablas.push_back({&d, abreExclusiva(ruta, d, base, p.Raiz)});
      } catch (const dbf::DbfError&) {
        if (QLatin1String(d.Nombre) == QLatin1String("ALUMNOS"))
          throw rechazo(QStringLiteral("La Tabla %1\\ALUMNOS está en Uso.\r\nProceso ABORTADO. "
                                       "Imposible seguir")
                            .arg(QDir::toNativeSeparators(carpeta)));
        throw rechazo(QStringLiteral("La Tabla %1 está en Uso. Imposible seguir")
                          .arg(QString::fromUtf8(d.Descripcion)));
      }
    }
    anos.push_back(std::move(ano));
  }
  return anos;
}

// Rewrites every row of Anterior as Nuevo. Rows already rewritten are not found again, so a run
// cut short is finished by running it again.
int renumera(std::vector<AnoAbierto>& anos, const QString& Anterior, const QString& Nuevo,
             const std::function<void()>& trasEscribir) {
  int filas = 0;
  for (AnoAbierto& ano : anos)
    for (TablaAbierta& t : ano.tablas) {
      const QString campo = QLatin1String(t.def->Campo);
      const int clave = t.def->Clave ? t.tabla->fieldIndex(QLatin1String(t.def->Clave)) : -1;
      for (std::uint32_t n : FilasDeExpediente(*t.tabla, campo, Anterior)) {
        Record r = t.tabla->read(n);
        const QString antes = r.value(campo).toString();
        r.setValue(campo, Nuevo);
        if (clave >= 0)
          r.setValue(clave, ClaveRenumerada(*t.def, r.value(clave).toString(), antes, Nuevo));
        t.tabla->update(r);
        ++filas;
        trasEscribir();
      }
    }
  return filas;
}

// The work after the checks, also what start-up runs for a change cut short.
ResultadoCambioExpediente haz(ContextoPrincipal& p, const QString& Anterior, const QString& Nuevo,
                              std::vector<AnoAbierto> anos,
                              const std::function<void()>& trasEscribir) {
  ResultadoCambioExpediente out;
  out.Anos = int(anos.size());
  out.Filas = renumera(anos, Anterior, Nuevo, trasEscribir);
  anos.clear();  // closed before the store reads this year's pupils
  const QString almacen = QDir(p.PathDatos).filePath(QStringLiteral("EXPED"));
  if (Table::exists(almacen))  // a kill inside a write of the store may have left its index stale
    abreReparando(almacen, QStringLiteral("EXPED"), common::FolderKind::Data, OpenMode::Shared);
  TomaExpediente(p, Nuevo);
  trasEscribir();
  DevuelveExpediente(p, Anterior);
  trasEscribir();
  return out;
}

}  // namespace

ResultadoCambioExpediente CambiaExpediente(ContextoPrincipal& p, const QString& Anterior,
                                           const QString& Nuevo,
                                           const PasoCambioExpediente& TrasPaso) {
  const QString anterior = Anterior.trimmed(), nuevo = Nuevo.trimmed();
  static const QRegularExpression seisCifras(QStringLiteral("^[0-9]{1,6}$"));
  if (!seisCifras.match(nuevo).hasMatch())
    throw rechazo(QStringLiteral("Indique el nuevo nº de Expediente"));
  common::CompruebaExpedienteAsignable(nuevo.toLongLong());
  // Looked up on the tag of each year's pupils: the number is one of digits, as every writer of
  // ALUMNOS stores it.
  const auto tiene = [&](const QString& carpeta) {
    auto t = Table::open(QDir(carpeta).filePath(QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
    return !FilasDeExpediente(*t, QStringLiteral("EXPED"), nuevo).isEmpty();
  };
  const QStringList carpetas = carpetasDelCentro(p);
  if (MismoExpediente(anterior, nuevo) || tiene(p.PathDatos))
    throw rechazo(QStringLiteral("El nuevo nº de Expediente ya está asignado a otro alumno"));
  for (const QString& carpeta : carpetas.mid(0, carpetas.size() - 1))
    if (tiene(carpeta))
      throw rechazo(
          QStringLiteral("El nuevo nº de Expediente ya existe en otros Cursos\r\nImposible seguir"));

  std::vector<AnoAbierto> anos = abreTodo(p, carpetas);
  // Looked at again now that nobody else can write: a workstation may have saved a pupil under
  // the number between the first look and the exclusive opens.
  for (const AnoAbierto& ano : anos)
    for (const TablaAbierta& t : ano.tablas)
      if (QLatin1String(t.def->Nombre) == QLatin1String("ALUMNOS") &&
          !FilasDeExpediente(*t.tabla, QStringLiteral("EXPED"), nuevo).isEmpty())
        throw rechazo(QStringLiteral("El nuevo nº de Expediente ya está asignado a otro alumno"));
  int paso = 0;
  const auto trasEscribir = [&] {
    if (TrasPaso) TrasPaso(++paso);
  };
  common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoCambiaExpediente, {anterior, nuevo},
                                   &p.Raiz);
  const ResultadoCambioExpediente out = haz(p, anterior, nuevo, std::move(anos), trasEscribir);
  trabajo.Terminado();
  return out;
}

void registrarTrabajoCambioExpediente(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoCambiaExpediente,
                   [](ContextoPrincipal& p, const QStringList& argumentos) {
                     if (argumentos.size() != 2)
                       throw core::UserError(QStringLiteral(
                           "Cambio de nº de expediente pendiente sin sus dos números"));
                     haz(p, argumentos[0], argumentos[1],
                         abreTodo(p, carpetasDelCentro(p)), [] {});
                   });
}

}  // namespace tav::pupils
