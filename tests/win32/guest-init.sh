#!/bin/sh
# PID 1 of the test guest: mounts what Wine needs and the host's shared folder, runs the job from
# it with its output kept there, then stops the machine.
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
modprobe 9pnet_virtio
mkdir -p /share
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 share /share
if [ -f /share/job.sh ]; then
  sh /share/job.sh > /share/out.txt 2>&1
  echo "$?" > /share/status
fi
sync
mount -o remount,ro /
echo o > /proc/sysrq-trigger
sleep 10
