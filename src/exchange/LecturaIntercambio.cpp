#include "exchange/LecturaIntercambio.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <memory>

#include "core/Text.h"
#include "core/UserError.h"
// The tables outside tools leave behind are read on the engine: any structure, any content, and
// what goes wrong is the engine's error the import reports (the reader is fuzzed that way).
#include "dbf/Table.h"

namespace tav::exchange {

namespace {

using tav::core::u;

// The real path of an exchange table of `carpeta`, whatever case it was left in; empty when
// there is none.
QString tablaPresente(const QString& carpeta, const QString& nombre) {
  const QString ruta = QDir(carpeta).filePath(nombre + u(".DBF"));
  return dbf::Table::exists(ruta) ? ruta : QString();
}

QString cadena(const dbf::Record& r, const QString& campo) {
  return r.value(campo).toString().trimmed();
}

// A table left by the tools, open to read; refused when it lacks a field the import needs.
class Tabla {
 public:
  Tabla(const QString& ruta, const QStringList& campos)
      : tabla_(dbf::Table::open(ruta, {dbf::OpenMode::ReadOnly})) {
    for (const QString& c : campos)
      if (!tiene(c))
        throw core::UserError(
            QStringLiteral("La tabla %1 no tiene el campo %2. No se ha importado nada.")
                .arg(QFileInfo(ruta).fileName(), c));
  }
  bool tiene(const QString& campo) const { return tabla_->fieldIndex(campo) >= 0; }
  // Every live row, in the table's order.
  template <class F>
  void cadaFila(F visita) const {
    for (std::uint32_t n = 1; n <= tabla_->recordCount(); ++n) {
      const dbf::Record r = tabla_->read(n);
      if (!r.isDeleted()) visita(r);
    }
  }

 private:
  std::unique_ptr<dbf::Table> tabla_;
};

QString par(const char* patron, int n) { return QString::asprintf(patron, n); }

}  // namespace

TablasLeidas LeerTablasIntercambio(const QString& carpeta) {
  TablasLeidas t;
  if (const QString ruta = tablaPresente(carpeta, u("ASIGNOMT")); !ruta.isEmpty()) {
    t.Asignaturas.emplace();
    Tabla(ruta, {u("COD"), u("CODLARGO"), u("NOMBRE")}).cadaFila([&](const dbf::Record& r) {
      const AsignaturaT a{cadena(r, u("COD")), cadena(r, u("CODLARGO")), cadena(r, u("NOMBRE"))};
      if (!a.Cod.isEmpty()) t.Asignaturas->append(a);
    });
  }

  // The tools hand the teachers back in the table the export wrote, keyed by ABREV; a table
  // that also carries CLAVE is keyed by it.
  if (const QString ruta = tablaPresente(carpeta, u("PROFT")); !ruta.isEmpty()) {
    t.Profesores.emplace();
    const Tabla tabla(ruta, {u("NOMBRE")});
    const bool conClave = tabla.tiene(u("CLAVE")), conAbrev = tabla.tiene(u("ABREV"));
    if (!conClave && !conAbrev)
      throw core::UserError(QStringLiteral(
          "La tabla PROFT.DBF no tiene el campo ABREV ni CLAVE. No se ha importado nada."));
    tabla.cadaFila([&](const dbf::Record& r) {
      ProfesorT p{cadena(r, conClave ? u("CLAVE") : u("ABREV")), QString(), cadena(r, u("NOMBRE"))};
      if (conClave && conAbrev) p.Abrev = cadena(r, u("ABREV"));
      if (!p.Clave.isEmpty()) t.Profesores->append(p);
    });
  }

  if (const QString ruta = tablaPresente(carpeta, u("ALUMNOST")); !ruta.isEmpty()) {
    t.Alumnos.emplace();
    QStringList campos = {u("EXPED"), u("GRUPO"), u("OPCION"), u("REPITE")};
    for (int n = 1; n <= kAsignaturasAlumnoT; ++n) campos << par("ASIG%d", n) << par("DIV%d", n);
    Tabla(ruta, campos).cadaFila([&](const dbf::Record& r) {
      AlumnoT a{cadena(r, u("EXPED")),
                cadena(r, u("GRUPO")),
                cadena(r, u("OPCION")),
                r.value(u("REPITE")).toBool(),
                {}};
      if (a.Grupo.isEmpty()) return;
      for (int n = 1; n <= kAsignaturasAlumnoT; ++n)
        if (const QString cod = cadena(r, par("ASIG%d", n)); !cod.isEmpty())
          a.Asignaturas.append({cod, cadena(r, par("DIV%d", n))});
      t.Alumnos->append(a);
    });
  }

  if (const QString ruta = tablaPresente(carpeta, u("ASIGCURT")); !ruta.isEmpty()) {
    t.Plan.emplace();
    Tabla(ruta, {u("NIVEL"), u("CURSO"), u("ASIG"), u("HORAS")})
        .cadaFila([&](const dbf::Record& r) {
          t.Plan->append({cadena(r, u("NIVEL")), cadena(r, u("CURSO")), cadena(r, u("ASIG")),
                          r.value(u("HORAS")).toDouble()});
        });
  }
  return t;
}

}  // namespace tav::exchange
