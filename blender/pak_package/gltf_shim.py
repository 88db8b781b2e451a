# Debian 12's glTF add-on still uses numpy.bool, which numpy 1.24 removed.

import numpy


def allow_numpy_bool():
    if "bool" not in vars(numpy):
        numpy.bool = bool
