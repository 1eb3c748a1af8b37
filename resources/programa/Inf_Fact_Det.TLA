<?xml version="1.0" encoding="UTF-8"?>
<!-- Billing report in detail: each pupil (TmpInFac2) with the lines of the month (TmpInFac3):
     fare, payer and account, VAT base and rate, amount and whether the month is paid. -->
<report name="Inf_Fact_Det.TLA" source="Alumnos" printIfEmpty="true">
  <page paper="A4" orientation="landscape" left="12" top="12" right="12" bottom="12"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Param" database="C:\TAV32P" table="TmpInFac1"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TmpInFac2" tag="TNCGAAN"/>
  <dataset name="Lineas" database="C:\TAV32P" table="TmpInFac3" tag="EXPED" master="Alumnos" masterFields="EXPED" detailFields="EXPED"/>
  <band kind="pageHeader" height="30">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="8" align="right"/>
    <expression x="0" y="8" width="273" height="7" size="13" bold="true" align="center" text="'Informe de Facturación: ' + TRIM(Param.MES) + ' ' + ALLTRIM(STR(Param.ANNO))"/>
    <expression x="0" y="16" width="273" height="5" align="center" text="'Detalle   -   Forma de pago: ' + TRIM(Param.FPAGO) + IIF(TRIM(Param.SERVICIO) = '', '', '   -   Servicio: ' + TRIM(Param.SERVICIO)) + IIF(TRIM(Param.CONCEPTO) = '', '', '   -   Concepto: ' + TRIM(Param.CONCEPTO)) + IIF(TRIM(Param.COBRADOS) = 'SI', '   -   Pagados', IIF(TRIM(Param.COBRADOS) = 'NO', '   -   Impagados', ''))"/>
    <label x="8" y="23" width="12" height="5" text="Cód." bold="true"/>
    <label x="20" y="23" width="70" height="5" text="Concepto" bold="true"/>
    <label x="90" y="23" width="60" height="5" text="Pagador" bold="true"/>
    <label x="150" y="23" width="42" height="5" text="Cuenta" bold="true"/>
    <label x="192" y="23" width="22" height="5" text="Periodo" bold="true"/>
    <label x="214" y="23" width="18" height="5" text="Base IVA" bold="true" align="right"/>
    <label x="232" y="23" width="9" height="5" text="IVA" bold="true" align="right"/>
    <label x="241" y="23" width="20" height="5" text="Importe" bold="true" align="right"/>
    <label x="262" y="23" width="11" height="5" text="Pag." bold="true" align="center"/>
    <line x="0" y="28.5" width="273" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="6">
    <expression x="0" y="1" width="273" height="4.5" bold="true" text="TRIM(EXPED) + '   ' + TRIM(AANALUMNO) + '   ' + TRIM(TURNO) + ' ' + TRIM(NIVEL) + ' ' + TRIM(CURSO) + ' ' + TRIM(GRUPO)"/>
  </band>
  <subdetail name="Lineas" source="Lineas">
    <band kind="subDetail" height="4.5">
      <field x="8" y="0.2" width="12" height="4" text="CSERVCONC"/>
      <field x="20" y="0.2" width="70" height="4" text="DESCRIPCONC" clip="true"/>
      <expression x="90" y="0.2" width="60" height="4" clip="true" text="IIF(NUMPAGADOR = 0, '', ALLTRIM(STR(NUMPAGADOR)) + ' ' + TRIM(NOMPAGADOR) + IIF(DOMIBANCA, ' (banco)', ' (caja)'))"/>
      <field x="150" y="0.2" width="42" height="4" text="CCC"/>
      <field x="192" y="0.2" width="22" height="4" text="PERIODO" clip="true"/>
      <expression x="214" y="0.2" width="18" height="4" align="right" text="IIF(IVA = 0, '', IMP_BASE)" format="#,##0.00"/>
      <expression x="232" y="0.2" width="9" height="4" align="right" text="IIF(IVA = 0, '', ALLTRIM(STR(IVA)) + '%')"/>
      <field x="241" y="0.2" width="20" height="4" text="IMPORTE" align="right" format="#,##0.00"/>
      <expression x="262" y="0.2" width="11" height="4" align="center" text="IIF(PAGADO, 'Sí', 'No')"/>
    </band>
    <band kind="subDetailFooter" height="6">
      <line x="200" y="0.5" width="73" height="0" penWidth="0.2"/>
      <label x="150" y="1" width="60" height="4.5" text="Total del alumno/a" bold="true" align="right"/>
      <field x="214" y="1" width="18" height="4.5" text="Alumnos.BASEIVALUM" bold="true" align="right" format="#,##0.00"/>
      <field x="241" y="1" width="20" height="4.5" text="Alumnos.TOTALUM" bold="true" align="right" format="#,##0.00"/>
    </band>
  </subdetail>
  <band kind="summary" height="10">
    <line x="150" y="1" width="123" height="0" penWidth="0.3"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Alumnos: ' + ALLTRIM(STR(COUNT()))"/>
    <label x="150" y="2.5" width="60" height="5" text="TOTAL" bold="true" align="right"/>
    <expression x="214" y="2.5" width="18" height="5" bold="true" align="right" text="SUM(BASEIVALUM)" format="#,##0.00"/>
    <expression x="241" y="2.5" width="20" height="5" bold="true" align="right" text="SUM(TOTALUM)" format="#,##0.00"/>
  </band>
  <band kind="pageFooter" height="6">
    <expression x="0" y="1" width="273" height="4" size="7" align="right" text="'Página ' + ALLTRIM(STR(PAGENUMBER))"/>
  </band>
</report>
