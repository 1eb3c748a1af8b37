#pragma once
// What the reader benchmarks share: a table of a scratch data folder with its rows, and the grades
// scenario of notas_bench (the school year of one ESO 1 group, 30 pupils of four subjects, and
// its grades sheets printed by their own report, marked at random and written as one-bit BMP
// files, as the scanner window leaves them), so that other benchmarks can run it beside theirs.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariantMap>

#include "common/TableSchema.h"
#include "dbf/Table.h"
#include "reader/HojasNotas.h"
#include "reader/LecturaNotas.h"
#include "reader/MotorLectura.h"
#include "reader/TDM.h"
#include "report/Renderer.h"

namespace benchlector {

inline const QStringList kAsignaturasNotas{"MAT", "LEN", "ING", "HIS"};

// Table `nombre` of the data folder `carpeta`, made anew with these rows.
inline void tabla(const QString& carpeta, const QString& nombre, const QList<QVariantMap>& filas) {
  static const auto esquemas = tav::common::loadTableSchemas();
  const auto* e = tav::common::findTable(esquemas, nombre, tav::common::FolderKind::Data);
  const QString ruta = QDir(carpeta).filePath(nombre + QStringLiteral(".DBF"));
  if (tav::dbf::Table::exists(ruta)) tav::dbf::Table::remove(ruta);
  tav::dbf::Table::create(ruta, e->def);
  auto t = tav::dbf::Table::open(ruta);
  for (const QVariantMap& f : filas) {
    auto r = t->blank();
    for (auto it = f.begin(); it != f.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }
}

// The grades scenario's school year: pupils 1001 to 1030 of ESO 1 A taking the four subjects,
// the level's grade keys, and the grade tables empty.
inline void escribirCursoNotas(const QString& carpeta) {
  QList<QVariantMap> alumnos, asg, cur;
  for (int i = 0; i < 30; ++i) {
    const QString exped = QString::number(1001 + i), tncg = QStringLiteral("DESO  1  A ");
    alumnos << QVariantMap{
        {"EXPED", exped},  {"TURNO", "D"}, {"NIVEL", "ESO"},
        {"CURSO", "1"},    {"GRUPO", "A"}, {"APELLIDO1", "APELLIDO" + exped},
        {"NOMBRE", "ANA"}, {"TNCG", tncg}, {"TNCGAAN", tncg + "APELLIDO" + exped + "ANA"}};
    for (const QString& a : kAsignaturasNotas) asg << QVariantMap{{"EXPED", exped}, {"ASIG", a}};
  }
  for (const QString& a : kAsignaturasNotas)
    cur << QVariantMap{{"NIV_CUR", "ESO1"}, {"CODASIG", a}};
  tabla(carpeta, QStringLiteral("ALUMNOS"), alumnos);
  tabla(carpeta, QStringLiteral("ALUMASG"), asg);
  tabla(carpeta, QStringLiteral("ASIGCUR"), cur);
  tabla(carpeta, QStringLiteral("NOTSCAN"),
        {QVariantMap{{"NIVEL", "ESO"}, {"NOTA1", "12345"}, {"NOTA2", "ABC"}}});
  for (const char* t : {"ASIGNOM", "ALUMNOT", "ALUMOBS", "NOTAS", "OBSERVAC", "COMENTAR"})
    tabla(carpeta, QString::fromLatin1(t), {});
}

// `paginas` grades sheets of the group (N1 and N2 for the four subjects) at `dpi`, marked at
// random, as files hoja1.bmp … in `carpeta`; `dm` works on the scenario's school year.
inline QStringList escribirPaginasNotas(tav::reader::TDM& dm, const QString& carpeta, int paginas,
                                        int dpi) {
  using namespace tav::reader;
  dm.Seleccion = SheetSelection{"D", "ESO", "1", "A", "1", QString()};
  dm.LoadCourseSubjects();
  dm.LoadGroupPupils(true);
  OpcionesHojaNotas op;
  op.N1 = op.N2 = true;
  tav::report::PageSetup pagina;
  pagina.margins = tav::report::Margins{10, 15, 10, 10};
  const auto d = PrepararHojasNotas(dm, op, pagina, MedidasMarco::desde(2, 5));
  const tav::report::Document doc = PaginasHojasNotas(d);
  const MedidasMarco& m = d->Medidas;
  QRandomGenerator azar(7);
  QStringList ficheros;
  for (int n = 1; n <= paginas; ++n) {
    QImage img = tav::report::renderPageImage(doc, 0, dpi);
    {
      QPainter p(&img);
      p.scale(dpi / 25.4, dpi / 25.4);
      for (int j = 0; j < 30; ++j)
        for (int col = 0; col < 4; ++col) {
          int s = 14 + d->Plan.K * col;
          for (int k = 0; k < 2; ++k) {
            const int v = azar.bounded(d->Claves.ancho(k));
            if (v < d->Claves.ancho(k) - 1)
              p.fillRect(QRectF(pagina.margins.left + m.columna(s + v),
                                pagina.margins.top + (6 + j) * m.paso() + m.H / 2, m.W, m.H / 2)
                             .adjusted(0.2, 0.2, -0.2, -0.2),
                         Qt::black);
            s += d->Claves.ancho(k);
          }
        }
    }
    const QString f = carpeta + QStringLiteral("/hoja%1.bmp").arg(n);
    img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(f, "BMP");
    ficheros << f;
  }
  return ficheros;
}

// Reads the grades pages and, when `grabar`, writes their lines under evaluation "1"; the lines
// read and those kept out are added to `lineas` and `rechazadas`.
inline void leerPaginasNotas(tav::reader::MotorLectura& motor, tav::reader::TDM& dm,
                             const QStringList& ficheros, bool grabar, int& lineas,
                             int& rechazadas) {
  using namespace tav::reader;
  for (const QString& f : ficheros) {
    motor.setPage(QImage(f));
    HojaNotasLeida hoja;
    if (DecodeGradesSheet(motor, dm, hoja).Fallo != FalloHoja::Ninguno) continue;
    lineas += int(hoja.Lineas.size());
    if (grabar)
      rechazadas += int(SaveGradesRows(dm, hoja, QStringLiteral("1"), {}).Rechazadas.size());
  }
}

}  // namespace benchlector
