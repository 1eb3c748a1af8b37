<?xml version="1.0" encoding="UTF-8"?>
<!-- Actividades Programadas en Periodo Lectivo: the activities of TempAcP1 by start date, under the period of TempAcP0. -->
<report name="InfAcPrL.TLA" source="Actividades" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="8.5"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Periodo" database="C:\TAV32P" table="TempAcP0"/>
  <dataset name="Actividades" database="C:\TAV32P" table="TempAcP1" tag="DESDE"/>
  <band kind="pageHeader" height="30">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="8" align="right"/>
    <label x="0" y="8" width="180" height="7" text="Actividades Programadas en Periodo Lectivo" size="13" bold="true" align="center"/>
    <expression x="0" y="16" width="180" height="5" align="center" text="'Del ' + DTOC(Periodo.DESDE) + ' al ' + DTOC(Periodo.HASTA)"/>
    <label x="0" y="23" width="12" height="5" text="Cód." bold="true"/>
    <label x="12" y="23" width="92" height="5" text="Actividad" bold="true"/>
    <label x="105" y="23" width="20" height="5" text="Desde" bold="true"/>
    <label x="126" y="23" width="20" height="5" text="Hasta" bold="true"/>
    <label x="147" y="23" width="12" height="5" text="Prof." bold="true"/>
    <line x="0" y="28.5" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="9.5">
    <field x="0" y="0.5" width="12" height="4" text="CODIGO"/>
    <field x="12" y="0.5" width="92" height="4" text="DESCRIPCIO" clip="true"/>
    <field x="105" y="0.5" width="20" height="4" text="DESDE"/>
    <field x="126" y="0.5" width="20" height="4" text="HASTA"/>
    <field x="147" y="0.5" width="12" height="4" text="PROF"/>
    <field x="12" y="5" width="168" height="4" text="OBSERVACIO" size="7.5" italic="true" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <expression x="0" y="2" width="100" height="5" bold="true" text="'Actividades: ' + ALLTRIM(STR(COUNT()))"/>
  </band>
</report>
