#pragma once
// A centre with three school years (2023, 2024 and the current 2025), each folder holding every
// table that carries a pupil's number with one row of pupils 20 and 21 in each (two grade rows of
// two evaluations in ALUMNOT), the keys embedding the number; a second centre B whose pupil holds
// number 99; the store of the current year flagging 22. Read back table by table through the tag
// on the number, so a stale index shows too.
#include <QDir>
#include <QMap>
#include <algorithm>

#include "Instalacion.h"
#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "pupils/ficha/AltaBajaAlumno.h"

namespace renumeratest {

using tav::dbf::OpenMode;
using tav::dbf::Table;
using tav::pupils::TablaDeAlumno;
using tav::pupils::TablasDeAlumno;

// What the rows of one pupil hold in one table: "number|key" per row, sorted.
using FilasPorTabla = QMap<QString, QStringList>;

inline QString sufijoClave(const char* clave, int ano) {
  const QString c = QLatin1String(clave);
  if (c == QLatin1String("EXPEDDIA")) return QString::number(ano) + QStringLiteral("1010");
  if (c == QLatin1String("EXPEDEVAL")) return QStringLiteral("1OR");
  return QStringLiteral("001");
}

inline QString claveDe(const TablaDeAlumno& t, const QString& e, const QString& sufijo) {
  if (t.Forma == tav::pupils::FormaClaveAlumno::Relleno)
    return tav::common::Clipper::PadR(e, 6) + sufijo;
  return e + sufijo;
}

struct TresAnos : tavtest::InstalacionTemporal {
  QStringList carpetas;  // 2023, 2024, the current year
  QList<int> anos{2023, 2024, 2025};

  TresAnos() {
    registrarCurso(2025, "A", kRutaDatos, true);
    for (int ano : {2023, 2024}) {
      const QString guardada = QStringLiteral("C:\\TAV\\A%1").arg(ano);
      carpetas << p.Raiz.hostPath(guardada, tav::core::InstallRoot::Parents::Create);
      registrarCurso(ano, "A", guardada);
    }
    carpetas << p.PathDatos;
    for (int i = 0; i < carpetas.size(); ++i) {
      creaTablas(carpetas[i]);
      for (const char* e : {"20", "21"}) llena(carpetas[i], e, anos[i]);
    }
    create("EXPED");
    row("EXPED", {{"EXPED", "22"}, {"ULTIMO", true}});
    cursoConAlumnos(2025, "B", {"99"});
  }

  static QString rutaEn(const QString& carpeta, const TablaDeAlumno& t) {
    return QDir(tav::pupils::CarpetaDeTabla(t, carpeta)).filePath(QLatin1String(t.Nombre));
  }

  static void creaTablas(const QString& carpeta) {
    static const auto tablas = tav::common::loadTableSchemas();
    QDir().mkpath(QDir(carpeta).filePath("Fotos"));
    for (const TablaDeAlumno& t : TablasDeAlumno()) {
      const auto kind = t.Carpeta == tav::pupils::CarpetaTablaAlumno::Fotos
                            ? tav::common::FolderKind::Photos
                            : tav::common::FolderKind::Data;
      Table::create(rutaEn(carpeta, t), tav::common::findTable(tablas, t.Nombre, kind)->def);
    }
  }

  // One row of pupil e in every table of the year (two in ALUMNOT).
  static void llena(const QString& carpeta, const QString& e, int ano) {
    for (const TablaDeAlumno& t : TablasDeAlumno()) {
      auto tabla = Table::open(rutaEn(carpeta, t));
      const auto anade = [&](const QString& sufijo) {
        auto r = tabla->blank();
        r.setValue(t.Campo, e);
        if (t.Clave) r.setValue(t.Clave, claveDe(t, e, sufijo));
        const QString nombre = QLatin1String(t.Nombre);
        if (nombre == "ALUMNOS" || nombre == "PETICION") r.setValue("DNI", "D" + e);
        if (nombre == "PETICION") r.setValue("NUMERO", e.toInt());
        if (nombre == "VISITAS" || nombre == "ASISTENT") r.setValue("NUM_VISITA", e.toInt());
        tabla->append(r);
      };
      anade(t.Clave ? sufijoClave(t.Clave, ano) : QString());
      if (QLatin1String(t.Nombre) == "ALUMNOT") anade("2OR");
    }
  }

  // The rows pupil e has in every table of the folder, found on the tag on the number.
  static FilasPorTabla filas(const QString& carpeta, const QString& e) {
    FilasPorTabla out;
    for (const TablaDeAlumno& t : TablasDeAlumno()) {
      if (!Table::exists(rutaEn(carpeta, t))) continue;
      auto tabla = Table::open(rutaEn(carpeta, t), {OpenMode::ReadOnly});
      QStringList filas;
      for (std::uint32_t n : tav::pupils::FilasDeExpediente(*tabla, t.Campo, e)) {
        const auto r = tabla->read(n);
        filas << r.value(t.Campo).toString().trimmed() + "|" +
                     (t.Clave ? r.value(t.Clave).toString().trimmed() : QString());
      }
      filas.sort();
      out[t.Nombre] = filas;
    }
    return out;
  }

  // What the rows of pupil e should be in year ano, had he always had number e.
  static FilasPorTabla esperadas(const QString& e, int ano) {
    FilasPorTabla out;
    for (const TablaDeAlumno& t : TablasDeAlumno()) {
      QStringList filas{e + "|" + (t.Clave ? claveDe(t, e, sufijoClave(t.Clave, ano)).trimmed()
                                            : QString())};
      if (QLatin1String(t.Nombre) == "ALUMNOT") filas << e + "|" + claveDe(t, e, "2OR");
      filas.sort();
      out[t.Nombre] = filas;
    }
    return out;
  }
  static FilasPorTabla ninguna() {
    FilasPorTabla out;
    for (const TablaDeAlumno& t : TablasDeAlumno()) out[t.Nombre] = QStringList();
    return out;
  }

  // "old", "new", or a description of the mixture the year i is in.
  QString estado(int i) const {
    const FilasPorTabla con20 = filas(carpetas[i], "20"), con99 = filas(carpetas[i], "99");
    if (filas(carpetas[i], "21") != esperadas("21", anos[i])) return "pupil 21 changed";
    if (con20 == esperadas("20", anos[i]) && con99 == ninguna()) return "old";
    if (con99 == esperadas("99", anos[i]) && con20 == ninguna()) return "new";
    QString mezcla = "mixed:";
    for (auto it = con20.begin(); it != con20.end(); ++it)
      mezcla += " " + it.key() + "[" + it.value().join(",") + "/" + con99[it.key()].join(",") + "]";
    return mezcla;
  }
  QStringList estados() const {
    QStringList out;
    for (int i = 0; i < carpetas.size(); ++i) out << estado(i);
    return out;
  }

  QStringList almacen() const {
    QStringList out;
    for (const auto& r : rows("EXPED"))
      out << r["EXPED"].toString() + (r["ULTIMO"].toBool() ? "*" : "");
    std::sort(out.begin(), out.end(),
              [](QString a, QString b) { return a.remove('*').toInt() < b.remove('*').toInt(); });
    return out;
  }
};

}  // namespace renumeratest
