#!/usr/bin/python3
"""The reference the whole-process benchmark compares mdof-batch with: the
same calculation and report written with numpy/scipy (eigh for the modes,
lsim for every modal equation under the piecewise-linear record, savetxt for
the tables). Its numbers agree with the program's to rounding; its text is
close to the report's, which is all a timing reference needs.

usage: reference_report.py MODEL RECORD STEPS REPORT
"""
import sys

import numpy as np
from scipy import linalg, signal


def main():
    model_path, record_path, steps, report_path = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    lines = open(model_path).read().split()
    n = int(lines[0])
    mass = np.array([float(x) for x in lines[1:n + 1]])
    stiffness = np.array([float(x) for x in lines[n + 1:2 * n + 1]])
    ground = np.loadtxt(record_path) * 1000.0
    dt, damping = 0.02, 0.05
    if len(ground) < steps:
        ground = np.concatenate([ground, np.zeros(steps - len(ground))])
    ground = ground[:steps]

    k = np.diag(stiffness + np.append(stiffness[1:], 0.0))
    k -= np.diag(stiffness[1:], 1) + np.diag(stiffness[1:], -1)
    root = 1.0 / np.sqrt(mass)
    b = root[:, None] * k * root[None, :]
    eigenvalues, vectors = linalg.eigh(b)
    order = np.argsort(eigenvalues)
    eigenvalues, vectors = eigenvalues[order], vectors[:, order]
    shapes = root[:, None] * vectors
    top = shapes[-1, :]
    shapes /= np.where(top == 0.0, 1.0, top)  # LAPACK can give a high mode an exact zero at the top
    phi = shapes[::-1, :]
    m = np.diag(mass[::-1])
    generalised_mass = phi.T @ m @ phi
    generalised_load = phi.T @ m @ np.ones(n)
    omega = np.sqrt(eigenvalues)

    t = np.arange(steps) * dt
    histories = np.empty((steps, n))
    for j in range(n):
        system = signal.lti([-generalised_load[j] / generalised_mass[j, j]], [1.0, 2 * damping * omega[j], omega[j] ** 2])
        _, y, _ = signal.lsim(system, ground, t, interp=True)
        histories[:, j] = y

    with open(report_path, "w") as out:
        out.write("\n(1) Matrix B:\n")
        np.savetxt(out, b, fmt="%12.3E", delimiter="")
        out.write("(2) eigenValue result d:\n")
        np.savetxt(out, eigenvalues, fmt="%12.3E")
        out.write("\n(3) Mode Shape Matrix:\n")
        np.savetxt(out, phi, fmt="%12.3E", delimiter="")
        out.write("\n(4) Mass Matrix:\n")
        np.savetxt(out, m, fmt="%12.3E", delimiter="")
        out.write("\n(5) Generalized Mass Matrix:\n")
        np.savetxt(out, generalised_mass, fmt="%12.3E", delimiter="")
        out.write("\n(6) Generalized Loading Vector:\n")
        np.savetxt(out, generalised_load, fmt="%12.3E")
        out.write("\n(7) Modal Equation:\n        Mass        Damp       Stiff        Load \n")
        equation = np.column_stack([np.ones(n), 2 * damping * omega, omega ** 2,
                                    generalised_load / np.diag(generalised_mass)])
        np.savetxt(out, equation, fmt="%12.3E", delimiter="")
        out.write("\n(8) Modal Timehistory Result:\n")
        np.savetxt(out, histories, fmt="%12.3E", delimiter="")


if __name__ == "__main__":
    main()
