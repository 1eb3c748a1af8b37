/*
 * Completes the teachers' records: it fills the code tables, derives the specialities from the
 * departments and then walks the teachers in CLAVE order, setting their career fields. Values
 * depend on a teacher's place n in that walk, so they repeat from run to run while the teachers
 * stay the same. Code tables with rows are left alone and a teacher with a history row gets no
 * second one, but the teacher fields are written again each time. The specialities must be in
 * place before the walk, which looks them up by department.
 */
#include "DemoProfesores.h"

#include <QDate>
#include <memory>

#include "data/TableDataset.h"

namespace tav::demo {

namespace {

std::unique_ptr<data::TableDataset> abrir(const QString& carpeta, const char* tabla,
                                          const char* tag = "") {
  return std::unique_ptr<data::TableDataset>(data::TableDataset::openOn(
      nullptr, nullptr, carpeta, QString::fromLatin1(tabla), QString::fromLatin1(tag)));
}

QString u(const char* s) { return QString::fromUtf8(s); }

struct Codigo {
  const char *codigo, *descripcion;
};

// Code and description rows of a code table, when it has none.
void siVacia(const QString& carpeta, const char* tabla, const char* campoCodigo,
             const char* campoDescripcion, std::initializer_list<Codigo> filas) {
  // Each table is judged on its own, and a single existing row leaves it as it is.
  auto t = abrir(carpeta, tabla);
  if (!t->isEmpty()) return;
  for (const Codigo& f : filas) {
    t->append();
    t->field(QString::fromLatin1(campoCodigo))->setValue(u(f.codigo));
    t->field(QString::fromLatin1(campoDescripcion))->setValue(u(f.descripcion));
    t->post();
  }
}

}  // namespace

void EscribirProfesoresDemo(const QString& carpeta) {
  siVacia(carpeta, "CATEGOR", "CODIGO", "CATEGORIA",
          {{"PES", "Profesor de Enseñanza Secundaria"},
           {"PT", "Profesor Técnico de F.P."},
           {"MAE", "Maestro"},
           {"INT", "Profesor Interino"}});
  siVacia(carpeta, "CARGOS", "CODIGO", "CARGO",
          {{"DIR", "Director"},
           {"JE", "Jefe de Estudios"},
           {"SEC", "Secretario"},
           {"TIC", "Coordinador TIC"},
           {"BIB", "Responsable de Biblioteca"}});
  siVacia(carpeta, "FAM_FP", "FAMILIA", "DESCRIPCIO",
          {{"ADG", "Administración y Gestión"}, {"IFC", "Informática y Comunicaciones"}});
  {
    // The block closes both tables before ESPECIAL is opened again below with its tag. Each
    // speciality takes over the code of its department, which the lookup by DEPARTAMEN relies on.
    auto especial = abrir(carpeta, "ESPECIAL");
    if (especial->isEmpty()) {
      auto dptos = abrir(carpeta, "DPTOS", "CODIGO");
      for (bool hay = dptos->first(); hay; hay = dptos->next()) {
        especial->append();
        especial->field(QStringLiteral("CODIGO"))->setValue(dptos->field(QStringLiteral("CODIGO"))->value());
        especial->field(QStringLiteral("ESPECIALID"))
            ->setValue(dptos->field(QStringLiteral("DPTO"))->asString().trimmed().left(40));
        especial->post();
      }
    }
  }

  auto especialidades = abrir(carpeta, "ESPECIAL", "CODIGO");
  auto historia = abrir(carpeta, "PROF_HIS", "CLAVE");
  auto profesores = abrir(carpeta, "PROFESOR", "CLAVE");
  const QDate inicio(2026, 9, 1);
  int n = 0;
  // n advances in the loop header, so the `continue` further down still moves both the teacher and
  // the count.
  for (bool hay = profesores->first(); hay; hay = profesores->next(), ++n) {
    auto campo = [&](const char* c) { return profesores->field(QString::fromLatin1(c)); };
    const QString clave = campo("CLAVE")->asString().trimmed();
    const QString dpto = campo("DEPARTAMEN")->asString().trimmed();
    // `centro` runs from 1 to 15 years and `cuerpo` adds 0 to 11, so it is never the smaller. For
    // n = 3 they are 1 + 21 % 15 = 7 and 7 + 15 % 12 = 10.
    const int centro = 1 + (n * 7) % 15, cuerpo = centro + (n * 5) % 12;
    profesores->edit();
    campo("NRP1")->setValue(QStringLiteral("%1A0590").arg(51000000 + n * 3571));
    campo("NUM_SS")->setValue(QStringLiteral("28/%1").arg(10000000 + n * 7331));
    campo("TITULO")->setValue(QStringLiteral("Licenciatura / Grado"));
    campo("PROF_DE")->setValue(dpto);
    campo("ESPECIALID")
        ->setValue(especialidades->lookup(QStringLiteral("CODIGO"), dpto, QStringLiteral("ESPECIALID"))
                       .toString()
                       .trimmed()
                       .left(30));
    campo("ANT_CENTRO")->setValue(centro);
    campo("ANT_CUERPO")->setValue(cuerpo);
    campo("DEDICACION")->setValue(QStringLiteral("Completa"));
    campo("CATEDRA")->setValue(n % 9 == 3);
    // This falls six years after ANO_PES, for n = 3, 12, 21 and so on.
    if (n % 9 == 3) campo("ANO_CATEDR")->setValue(2026 - cuerpo + 6);
    campo("ANO_PES")->setValue(2026 - cuerpo);
    // The management team as the school row names it, one coordinator and a librarian.
    const char* cargo = n == 0 ? "DIR" : n == 4 ? "JE" : n == 8 ? "SEC" : nullptr;
    if (cargo) {
      campo("CARGO")->setValue(QLatin1String(cargo));
      campo("EDIRECTIVO")->setValue(true);
    }
    if (n == 12) campo("OTR_COORD")->setValue(QStringLiteral("TIC"));
    if (n == 20) campo("OTR_COORD")->setValue(QStringLiteral("BIB"));
    campo("OTR_CARGO")->setValue(n == 12 || n == 20);
    // Only teachers with a TNCG get these hours. The two days differ for every n, being two apart
    // in a cycle of five: n = 4 gives Viernes at 5 and Martes at 2.
    if (!campo("TNCG")->asString().trimmed().isEmpty()) {
      static const char* const dias[] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes"};
      campo("TUT_AL_DIA")->setValue(QLatin1String(dias[n % 5]));
      campo("TUT_AL_HOR")->setValue(QString::number(1 + n % 6));
      campo("TUT_PD_DIA")->setValue(QLatin1String(dias[(n + 2) % 5]));
      campo("TUT_PD_HOR")->setValue(QString::number(1 + (n + 3) % 6));
    }
    profesores->post();

    // The teacher's own row is already posted, so an existing history skips only the new history
    // row.
    if (historia->findKey(clave)) continue;
    historia->append();
    historia->field(QStringLiteral("CLAVE"))->setValue(clave);
    historia->field(QStringLiteral("NOMBRAMIEN"))->setValue(QStringLiteral("Funcionario de carrera"));
    // Agrees with ANT_CENTRO: 7 years in the centre put ALTA 7 years before `inicio`.
    historia->field(QStringLiteral("ALTA"))->setValue(inicio.addYears(-centro));
    historia->field(QStringLiteral("OBSERVACIO"))->setValue(QStringLiteral("Destino definitivo"));
    historia->post();
  }
}

}  // namespace tav::demo
