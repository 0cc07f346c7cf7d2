#include "kit/controller.h"

Controller::Controller(QObject *parent) : QObject(parent) {}

Controller::~Controller() = default;

void Controller::onInit() {}

void Controller::onClose() {}
