<?xml version="1.0" encoding="UTF-8"?>
<!-- Billing report in summary: one row per pupil with the VAT base and the total billed in the
     month (TmpInFac2), under the report's parameters (TmpInFac1). -->
<report name="Inf_Fact_Res.TLA" source="Alumnos" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="8.5"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Param" database="C:\TAV32P" table="TmpInFac1"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TmpInFac2" tag="TNCGAAN"/>
  <band kind="pageHeader" height="30">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="8" align="right"/>
    <expression x="0" y="8" width="180" height="7" size="13" bold="true" align="center" text="'Informe de Facturación: ' + TRIM(Param.MES) + ' ' + ALLTRIM(STR(Param.ANNO))"/>
    <expression x="0" y="16" width="180" height="5" align="center" text="'Resumen   -   Forma de pago: ' + TRIM(Param.FPAGO) + IIF(TRIM(Param.TURNO + Param.NIVEL + Param.CURSO + Param.GRUPO) = '', '', '   -   Alumnos: ' + TRIM(Param.TURNO) + ' ' + TRIM(Param.NIVEL) + ' ' + TRIM(Param.CURSO) + ' ' + TRIM(Param.GRUPO))"/>
    <label x="0" y="23" width="16" height="5" text="Exp." bold="true"/>
    <label x="16" y="23" width="90" height="5" text="Alumno/a" bold="true"/>
    <label x="106" y="23" width="24" height="5" text="Grupo" bold="true"/>
    <label x="130" y="23" width="24" height="5" text="Base IVA" bold="true" align="right"/>
    <label x="155" y="23" width="25" height="5" text="Total" bold="true" align="right"/>
    <line x="0" y="28.5" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5">
    <field x="0" y="0.5" width="16" height="4" text="EXPED"/>
    <field x="16" y="0.5" width="90" height="4" text="AANALUMNO" clip="true"/>
    <expression x="106" y="0.5" width="24" height="4" text="TRIM(TURNO) + ' ' + TRIM(NIVEL) + ' ' + TRIM(CURSO) + ' ' + TRIM(GRUPO)"/>
    <field x="130" y="0.5" width="24" height="4" text="BASEIVALUM" align="right" format="#,##0.00"/>
    <field x="155" y="0.5" width="25" height="4" text="TOTALUM" align="right" format="#,##0.00"/>
  </band>
  <band kind="summary" height="10">
    <line x="100" y="1" width="80" height="0" penWidth="0.3"/>
    <expression x="0" y="2.5" width="106" height="5" bold="true" text="'Alumnos: ' + ALLTRIM(STR(COUNT()))"/>
    <label x="106" y="2.5" width="24" height="5" text="TOTAL" bold="true"/>
    <expression x="130" y="2.5" width="24" height="5" bold="true" align="right" text="SUM(BASEIVALUM)" format="#,##0.00"/>
    <expression x="155" y="2.5" width="25" height="5" bold="true" align="right" text="SUM(TOTALUM)" format="#,##0.00"/>
  </band>
  <band kind="pageFooter" height="6">
    <expression x="0" y="1" width="180" height="4" size="7" align="right" text="'Página ' + ALLTRIM(STR(PAGENUMBER))"/>
  </band>
</report>
