// The grade grid of a group ("Evaluación de un Grupo") on generated groups: a data folder with
// one group of P pupils who all take the S subjects of the study plan, each with its grade row of
// the evaluation. Measures, offscreen:
//   - "Mostrar Notas" until the grid's first paint (form made, selection chosen, grid built)
//   - "Guardar" after one grade of every pupil was changed
//   - "Guardar" of the same group when no grade row exists yet (every row made)
// for 30 x 12 (target <= 100 ms each) and 35 x 50 (target <= 250 ms each).
//
//   QT_QPA_PLATFORM=offscreen ./grupo_notas_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "evaluation/TEvaluacionRejillaForm.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using tav::evaluation::DefinicionEvaluacionPorGrupo;
using tav::evaluation::TEvaluacionRejillaForm;

namespace {

using tav::bench::Carpeta;
using tav::bench::informa;
using tav::bench::mide;

// A group of `alumnos` pupils taking `asignaturas` subjects, graded in evaluation "1" when
// `conNotas`.
void escribirGrupo(const QString& datos, int alumnos, int asignaturas, bool conNotas) {
  tav::bench::vaciarCarpeta(datos);
  Carpeta c(datos);
  c.fila("NIVELES", {{"NIVELES", "ESO"}});
  c.fila("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}});
  c.fila("EVALUACI",
         {{"NIVEL", "ESO"}, {"CLAVE", "1"}, {"DESCRIPCIO", "PRIMERA"}, {"NIVELCLAVE", "ESO  1"}});
  c.fila("EVALUACI", {{"NIVEL", "ESO"},
                      {"CLAVE", "F"},
                      {"DESCRIPCIO", "FINAL"},
                      {"TIPO", "O"},
                      {"NIVELCLAVE", "ESO  F"}});
  c.fila("EVALDATE", {{"NIVEVAL", "ESO  1"},
                      {"NIVEVALCUR", "ESO  1  2"},
                      {"CURSO", "2"},
                      {"FECHA", QDate(2026, 12, 18)},
                      {"ABRENOTA", true}});
  const char* codigos[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  for (int i = 0; i < 10; ++i)
    c.fila("NOTAS", {{"NIVEL", "ESO"},
                     {"TIPO", "1"},
                     {"CLAVE", codigos[i]},
                     {"ABREVNOTA", codigos[i]},
                     {"APROBADA", i >= 4 && i < 9},
                     {"VALOR", i + 1}});
  for (const char* t : {"OBSERVAC", "COMENTAR", "PROMO", "CONSEJO", "TEXTOS", "ALUMASGP",
                        "ALUMNOTP", "ALUMOBS", "ALUMNOT"})
    c.tabla(t);
  QStringList asigs;
  for (int s = 0; s < asignaturas; ++s) {
    const QString a = QStringLiteral("A%1").arg(s, 2, 10, QLatin1Char('0'));
    asigs << a;
    c.fila("ASIGCUR", {{"CODASIG", a},
                       {"NIV_CUR", "ESO2"},
                       {"NIVCURASIG", QStringLiteral("ESO2") + a},
                       {"ORDEN", s + 1}});
  }
  for (int n = 0; n < alumnos; ++n) {
    const QString exped = QString::number(1000 + n);
    const QString apellido = QStringLiteral("APELLIDO%1").arg(n, 3, 10, QLatin1Char('0'));
    c.fila("ALUMNOS", {{"EXPED", exped},
                       {"APELLIDO1", apellido},
                       {"APELLIDO2", "GARCÍA"},
                       {"NOMBRE", "LUCÍA"},
                       {"TURNO", "D"},
                       {"NIVEL", "ESO"},
                       {"CURSO", "2"},
                       {"GRUPO", "A"},
                       {"OPCION", "A"},
                       {"TNCG", "DESO2A"},
                       {"TNCGAAN", "DESO2A" + apellido}});
    for (int s = 0; s < asignaturas; ++s) {
      c.fila("ALUMASG", {{"EXPED", exped}, {"ASIG", asigs[s]}});
      if (conNotas)
        c.fila("ALUMNOT", {{"EXPEDEVAL", tav::common::Clipper::PadR(exped, 6) + "1"},
                           {"EXPED", exped},
                           {"ASIG", asigs[s]},
                           {"NOT1", codigos[(n + s) % 10]}});
    }
  }
}

void elegir(TEvaluacionRejillaForm& f) {
  f.TurnoEdit->setText("D");
  f.ComboBoxNiveles->setCurrentIndex(0);
  f.ComboBoxNivelesChange();
  f.CursoBoxEdit->setCurrentIndex(0);
  f.CursoBoxEditChange();
  f.GrupoBoxEdit->setCurrentIndex(0);
  f.ComboBoxEvaluaciones->setCurrentIndex(f.ComboBoxEvaluaciones->findText("PRIMERA"));
  f.ComboBoxEvaluacionesChange();
  f.ContEvaluacionComboBox->setCurrentIndex(0);
}

// Opens the group until its first paint.
void abrirGrupo(TEvaluacionRejillaForm& f) {
  f.show();
  elegir(f);
  f.BotonBuscarClick();
  f.grab();
}

// One grade of every pupil changed, in the grid's dataset.
void cambiar(TEvaluacionRejillaForm& f, int vuelta) {
  tav::data::TableDataset* t = f.Rejilla.Temporal();
  const QString campo = f.AsignaturasGrupo.value(vuelta % f.AsignaturasGrupo.size());
  for (t->first(); !t->eof(); t->next()) {
    t->edit();
    t->field(campo)->setValue(QString::number((vuelta + t->recno()) % 10));
    t->post();
  }
}

void medir(tav::common::ContextoPrincipal& p, int alumnos, int asignaturas, double objetivo,
           int runs) {
  const QString tam = QStringLiteral("%1 x %2").arg(alumnos).arg(asignaturas);
  escribirGrupo(p.PathDatos, alumnos, asignaturas, true);
  std::vector<double> abrir, guardar;
  for (int i = 0; i < runs; ++i) {
    std::unique_ptr<TEvaluacionRejillaForm> f;
    abrir.push_back(mide([&] {
      f = std::make_unique<TEvaluacionRejillaForm>(p, DefinicionEvaluacionPorGrupo());
      abrirGrupo(*f);
    }));
    if (f->Rejilla.Temporal()->recordCount() != alumnos ||
        f->AsignaturasGrupo.size() != asignaturas) {
      std::printf("the grid is not the group: %d rows, %lld columns\n",
                  f->Rejilla.Temporal()->recordCount(),
                  static_cast<long long>(f->AsignaturasGrupo.size()));
      std::exit(1);
    }
    cambiar(*f, i);
    guardar.push_back(mide([&] { f->BotonGuardarClick(); }));
  }
  informa(tam + ": open to first paint", abrir, objetivo);
  informa(tam + ": save, a grade of every pupil changed", guardar, objetivo);

  std::vector<double> nuevas;
  for (int i = 0; i < std::max(3, runs / 3); ++i) {
    escribirGrupo(p.PathDatos, alumnos, asignaturas, false);
    TEvaluacionRejillaForm f(p, DefinicionEvaluacionPorGrupo());
    abrirGrupo(f);
    cambiar(f, i);
    nuevas.push_back(mide([&] { f.BotonGuardarClick(); }));
  }
  informa(tam + ": save, every grade row made", nuevas, objetivo);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
  new tav::ui::MessageSink(&app);  // a question would be answered with its default button

  tav::bench::Instalacion instalacion;
  tav::common::ContextoPrincipal& p = instalacion.p;

  std::printf("Grade grid of a group, %u hardware threads, %d runs each\n",
              std::thread::hardware_concurrency(), runs);
  medir(p, 30, 12, 100, runs);
  medir(p, 35, 50, 250, runs);
  return 0;
}
