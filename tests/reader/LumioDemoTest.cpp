// The demonstration school's grades sheet (tools/demo/DemoLumio.h) read as a user first reads it:
// over the grades the school already holds for the first evaluation, with a pupil who has left
// among those it names.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <cstdio>
#include <set>

#include "EscuelaDemo.h"
#include "LectorTestSupport.h"
#include "common/TestigoLumio.h"
#include "data/Databases.h"
#include "reader/AjustesLumio.h"
#include "reader/Arranque.h"
#include "reader/HojasNotas.h"
#include "reader/Reader.h"
#include "reader/TDM.h"
#include "reader/TFormLeerNotas.h"

using namespace tav::reader;

namespace {

class LumioDemo : public tavtest::EscuelaDemoTest {
 protected:
  // ALUMNOT of the data folder by EXPEDEVAL/ASIG.
  static QMap<QString, QVariantMap> alumnot() {
    QMap<QString, QVariantMap> out;
    for (const QVariantMap& r : tabla(QStringLiteral("ALUMNOT")))
      out[r.value("EXPEDEVAL").toString() + "/" + r.value("ASIG").toString().trimmed()] = r;
    return out;
  }
  int leer() {
    return EjecutarLumio32p(
        {QStringLiteral("Lumio32p"), QStringLiteral("NotasLeer"),
         tav::common::EmitirTestigoLumio(p().PathTerminal, QStringLiteral("NotasLeer"),
                                         QStringLiteral("SUPERVISOR")),
         QStringLiteral("--root"), raiz().root()});
  }
};

// Before writing, the user is told how many grades are new and how many replace a different one,
// counted from what the demo marked (its formula) against what the school holds; "No" leaves every
// grade as it was. Said yes, a pupil who has left is not written and is listed.
TEST_F(LumioDemo, LaHojaDeLaDemoPreguntaAntesDeSustituirYNoGrabaEnBajas) {
  // The sheets the demo printed and filled in (DemoLumio.cpp), planned again.
  tav::data::Databases bases;
  bases.setPath(tav::data::kTavDatos, carpetaDatos());
  TDM dm(&bases);
  dm.Seleccion = SheetSelection{{}, QStringLiteral("ESO"), QStringLiteral("1"), {}, "1", {}};
  ASSERT_TRUE(dm.LoadCourseSubjects());
  ASSERT_TRUE(dm.LoadGroupPupils(true));
  dm.Seleccion.Grupo = dm.Alumnos.front().Grupo;
  ASSERT_TRUE(dm.LoadGroupPupils(true));
  OpcionesHojaNotas op;
  op.N1 = true;
  op.Pedidas = 4;
  const SharedSettings ajustes;
  tav::report::PageSetup pagina;
  pagina.margins = tav::report::Margins{10, 10, 10, 10};
  const auto d = PrepararHojasNotas(dm, op, pagina,
                                    MedidasMarco::desde(ajustes.AnchoMarco, ajustes.AltoMarco));
  ASSERT_TRUE(d);

  QMap<QString, QString> bajas;
  for (const QVariantMap& a : tabla(QStringLiteral("ALUMNOS")))
    bajas[a.value("EXPED").toString().trimmed()] = a.value("BAJA").toString().trimmed();
  const auto antes = alumnot();
  int nuevas = 0, sustituidas = 0, iguales = 0;
  std::set<QString> alumnos, dadosDeBaja;
  for (size_t h = 0; h < std::min<size_t>(3, d->Plan.Hojas.size()); ++h) {
    const SheetPlanEntry& e = d->Plan.Hojas[h];
    for (int j = e.PrimerAlumno; j <= e.UltimoAlumno; ++j) {
      const PupilEntry& a = d->Alumnos[size_t(j)];
      if (!bajas.value(a.Expediente).isEmpty()) {
        dadosDeBaja.insert(a.Expediente);
        continue;
      }
      alumnos.insert(a.Expediente);
      for (int pos : d->Columnas[h]) {
        if (pos < 0 ||
            std::find(a.Asignaturas.begin(), a.Asignaturas.end(), pos) == a.Asignaturas.end())
          continue;
        const QString& claves = d->Claves.Nota[0];
        const QChar marcada = claves[(a.Expediente.toInt() * 7 + pos * 3) % claves.size()];
        const QString guardada =
            antes.value(a.Expediente.leftJustified(6) + "1/" + d->CodigosCurso[size_t(pos)])
                .value("NOT1")
                .toString()
                .trimmed();
        ++(guardada.isEmpty() ? nuevas : guardada == marcada ? iguales : sustituidas);
      }
    }
  }
  ASSERT_GT(sustituidas, 0);
  ASSERT_FALSE(dadosDeBaja.empty());
  std::printf("[ demo ] %zu pupils, %d grades new, %d replacing another, %d equal; %zu left\n",
              alumnos.size(), nuevas, sustituidas, iguales, dadosDeBaja.size());

  lectortest::alAbrirse([](QWidget* w) {
    auto* f = qobject_cast<TFormLeerNotas*>(w);
    ASSERT_NE(f, nullptr);
    f->CBEval->setEditText(QStringLiteral("1"));
    f->BOK->click();
  });
  sink.answers = {tav::ui::Button::Ok, tav::ui::Button::No};  // the data folder; the question
  EXPECT_EQ(leer(), kSalidaCorrecta);
  ASSERT_EQ(sink.messages.size(), 3);
  const QString pregunta = sink.messages[1].text;
  EXPECT_TRUE(pregunta.contains(
      QStringLiteral("Alumnos: %1\nNotas nuevas: %2\nNotas que sustituyen a otra distinta ya "
                     "grabada: %3\nNotas iguales a las ya grabadas: %4\n")
          .arg(alumnos.size())
          .arg(nuevas)
          .arg(sustituidas)
          .arg(iguales)))
      << pregunta.toStdString();
  EXPECT_EQ(sink.messages[2].text, QStringLiteral("No se ha grabado ninguna nota."));
  EXPECT_EQ(alumnot(), antes);

  sink.messages.clear();
  sink.answers = {tav::ui::Button::Yes};  // the evaluation is kept: no dialog this time
  EXPECT_EQ(leer(), kSalidaCorrecta);
  ASSERT_EQ(sink.messages.size(), 2);
  const QString resumen = sink.messages[1].text;
  for (const QString& exped : dadosDeBaja)
    EXPECT_TRUE(resumen.contains(QStringLiteral("expediente %1: el alumno es baja.").arg(exped)))
        << resumen.toStdString();
  const auto despues = alumnot();
  for (auto f = despues.begin(); f != despues.end(); ++f)
    if (dadosDeBaja.count(f.value().value("EXPED").toString().trimmed())) {
      EXPECT_EQ(f.value(), antes.value(f.key())) << f.key().toStdString();
    }
}

}  // namespace
