# Tests of the form layer.
