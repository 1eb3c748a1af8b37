// Two workstations registering documents at once: two processes, each starting and saving many
// entries through the register form, never give two entries the same number.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <iostream>

#include "Instalacion.h"
#include "data/TableDataset.h"
#include "pupils/oficina/TEntradasSalidasForm.h"

namespace {

constexpr int kPorPuesto = 40;
const char* const kRaiz = "TAV_REGISTRO_RAIZ";
const char* const kCarpeta = "TAV_REGISTRO_COMPARTIDO";

class RegistroNumeracion : public tavtest::Instalacion {};

// One workstation, run as a process of its own by the test below: the register of the
// installation and folder it is given, kPorPuesto entries each started, held a moment (the other
// process starts its own with the same proposed number meanwhile) and saved.
TEST(RegistroNumeracionPuesto, DISABLED_Puesto) {
  uitest::ensureApplication();
  ASSERT_FALSE(qEnvironmentVariable(kCarpeta).isEmpty());
  tav::common::ContextoPrincipal p(tav::core::InstallRoot(qEnvironmentVariable(kRaiz)));
  p.PathRegistro = qEnvironmentVariable(kCarpeta);
  p.ApuntarBases();
  tav::pupils::TEntradasSalidasForm f(p);
  // Both workstations start together: each says it is ready and waits for the other.
  const QDir carpeta(p.PathRegistro);
  QFile listo(carpeta.filePath(QStringLiteral("listo-%1").arg(QCoreApplication::applicationPid())));
  ASSERT_TRUE(listo.open(QIODevice::WriteOnly));
  ASSERT_TRUE(uitest::waitFor([&] { return carpeta.entryList({"listo-*"}).size() == 2; }, 30000));
  for (int i = 0; i < kPorPuesto; ++i) {
    f.BitBtn4Click();
    const int propuesto = f.wwEntradasTable->field("NUMERO")->asInteger();
    f.wwEntradasTable->field("FECHA")->setValue(QDate(2026, 10, 1));
    f.wwEntradasTable->field("CONTENIDO")
        ->setValue(QStringLiteral("PUESTO %1 PROPUESTO %2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(propuesto));
    QThread::msleep(10);
    f.BitBtn1Click();
  }
}

TEST_F(RegistroNumeracion, TwoProcessesSavingAtOnceNeverShareANumber) {
  create("ENTRADAS", FolderKind::Register);
  QList<QProcess*> puestos;
  for (int i = 0; i < 2; ++i) {
    auto* proceso = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRaiz), raiz.path());
    env.insert(QString::fromLatin1(kCarpeta), p.PathRegistro);
    proceso->setProcessEnvironment(env);
    proceso->setProcessChannelMode(QProcess::MergedChannels);
    proceso->start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=RegistroNumeracionPuesto.DISABLED_Puesto",
                    "--gtest_also_run_disabled_tests"});
    puestos << proceso;
  }
  for (QProcess* proceso : puestos) {
    EXPECT_TRUE(proceso->waitForFinished(120000));
    EXPECT_EQ(proceso->exitCode(), 0) << proceso->readAll().toStdString();
    delete proceso;
  }
  const QStringList numeros = column("ENTRADAS", "NUMERO", FolderKind::Register);
  ASSERT_EQ(numeros.size(), 2 * kPorPuesto);
  QSet<int> distintos;
  for (const QString& n : numeros) distintos.insert(n.toInt());
  EXPECT_EQ(distintos.size(), 2 * kPorPuesto);
  EXPECT_EQ(*std::max_element(distintos.begin(), distintos.end()), 2 * kPorPuesto);
  // Both processes wrote, and they did race: some proposed numbers had been taken by the other
  // process when the entry was saved, and were replaced.
  QSet<QString> puestosVistos;
  int reemplazados = 0;
  const auto filas = rows("ENTRADAS", FolderKind::Register);
  for (const auto& r : filas) {
    const QStringList partes = r.value("CONTENIDO").toString().split(' ');
    puestosVistos << partes.value(1);
    if (partes.value(3).toInt() != r.value("NUMERO").toInt()) ++reemplazados;
  }
  EXPECT_EQ(puestosVistos.size(), 2);
  EXPECT_GT(reemplazados, 0) << "the two processes never raced for a number";
  std::cout << "numbers replaced at save: " << reemplazados << " of " << filas.size() << "\n";
}

}  // namespace
