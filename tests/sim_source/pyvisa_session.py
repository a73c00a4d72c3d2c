#!/usr/bin/env python3
"""A lab's own script: PyVISA (pyvisa-py) drives harlo_simsource on its LAN
port with the resource string and terminations the README shows.

usage: pyvisa_session.py PATH-OF-harlo_simsource

Ends with 77 (skipped) where PyVISA is not installed.
"""
import os
import subprocess
import sys
import tempfile
import unittest

try:
    import pyvisa
except ImportError:
    print("PyVISA is not installed (python3-pyvisa, python3-pyvisa-py): skipped")
    sys.exit(77)

SIMSOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else "harlo_simsource"


class PyVisaSession(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A program folder of the test's own: the program puts its output on
        # the simulated bench there.
        cls.home = tempfile.TemporaryDirectory()
        cls.program = subprocess.Popen([SIMSOURCE, "--port", "0"], stdout=subprocess.PIPE, text=True,
                                       env=dict(os.environ, HARLO_HOME=cls.home.name))
        banner = cls.program.stdout.readline().strip()
        if not banner.startswith("listening on 127.0.0.1:"):
            cls.tearDownClass()
            raise RuntimeError("harlo_simsource did not start: " + repr(banner))
        port = banner.rsplit(":", 1)[1]
        cls.manager = pyvisa.ResourceManager("@py")
        cls.source = cls.manager.open_resource(f"TCPIP0::127.0.0.1::{port}::SOCKET",
                                               read_termination="\n", write_termination="\n", timeout=5000)

    @classmethod
    def tearDownClass(cls):
        for closing in ("source", "manager"):
            if hasattr(cls, closing):
                getattr(cls, closing).close()
        cls.program.terminate()
        cls.program.wait(10)
        cls.program.stdout.close()
        cls.home.cleanup()

    def query(self, message):
        return self.source.query(message)

    def test_identification_and_common_queries(self):
        self.assertEqual(self.query("*IDN?"), "NORVALE,SIM-G100,SN10042,2.01")
        self.assertEqual(self.query("*OPC?"), "1")
        self.assertEqual(self.query("*TST?"), "0")
        self.source.write("*CLS")
        self.assertEqual(self.query("SYST:ERR:COUN?"), "0")
        self.assertEqual(self.query("*ESR?"), "0")

    def test_voltage_and_frequency_are_set_and_read_back(self):
        self.source.write("VOLT 120")
        self.source.write("FREQ 60")
        self.assertEqual(self.query("VOLT?"), "120")
        self.assertEqual(self.query("FREQ?"), "60")
        self.assertEqual(self.source.query_ascii_values("VOLT?;FREQ?", separator=";"), [120.0, 60.0])

    def test_error_queue_round_trip(self):
        self.source.write("*CLS")
        self.source.write("VOLT 999")
        self.source.write("NO:SUCH:COMMAND")
        self.assertEqual(self.query("SYST:ERR:COUN?"), "2")
        self.assertEqual(self.query("*ESR?"), "48", "an execution and a command error")
        self.assertEqual(self.query("SYST:ERR?"), '-222,"Data out of range"')
        self.assertEqual(self.query("SYST:ERR?"), '-113,"Undefined header"')
        self.assertEqual(self.query("SYST:ERR?"), '0,"No error"')
        self.assertEqual(self.query("SYST:ERR:COUN?"), "0")


if __name__ == "__main__":
    unittest.main()
